// "File > Open Run Log...": the renames of an earlier run, back in the log
// view so that "Undo/Do This Rename" can act on them.
#include "FormMain.h"

#include <shobjidl.h>

#include "platform/win32_paths.h"
#include "resource.h"
#include "log/run_log_reader.h"

namespace {

// The platform's file chooser, opened in the run log folder, showing run
// logs first.
std::optional<std::wstring> ChooseRunLogFile(HWND owner, const std::wstring &folder) {
  IFileOpenDialog *dialog = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void **>(&dialog))) ||
      !dialog)
    return std::nullopt;
  const COMDLG_FILTERSPEC filters[] = {{L"Run logs (*.log)", L"*.log"}, {L"All files (*.*)", L"*.*"}};
  dialog->SetFileTypes(2, filters);
  dialog->SetTitle(L"Open Run Log");
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST);
  IShellItem *start = nullptr;
  if (SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&start))) && start) {
    dialog->SetFolder(start);
    start->Release();
  }
  const std::optional<std::wstring> chosen = ShowFileDialog(dialog, owner);
  dialog->Release();
  return chosen;
}

}  // namespace

void TFormMain::OpenRunLog1Click() {
  const std::wstring folder = kestrin::platform::Wide(Engine_.LogFolder());
  const std::optional<std::wstring> path =
      OnChooseRunLog ? OnChooseRunLog(Handle_, folder) : ChooseRunLogFile(Handle_, folder);
  if (path) OpenRunLog(*path);
}

bool TFormMain::OpenRunLog(const std::wstring &path) {
  std::vector<kestrin::TLogRecord> records;
  if (const std::optional<std::u16string> error =
          kestrin::LoadRunLogRecords(kestrin::platform::FromWide(path), records)) {
    ShowStandardError(kestrin::platform::Wide(*error));
    return false;
  }
  // During a run the lines join the run's own, in the order they come.
  AddLogLines(records);
  LoadedRun_.Loaded(kestrin::platform::FromWide(path));
  EnableMenuItem(PopupMenuLog, IDM_UNDO_ALL, MF_BYCOMMAND | MF_ENABLED);
  return true;
}
