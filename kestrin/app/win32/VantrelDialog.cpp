/*
 * Shows the platform's own file or folder chooser and hands the chosen path to the component.
 * ExecuteFallback creates an open or save dialog to match DialogType, sets its options and title,
 * and calls ShowFileDialog. ShowFileDialog shows the dialog and turns the confirmed item into a
 * file system path. The result goes to SetChoice. Path takes the folder part of FileName.
 */
#include "VantrelDialog.h"

#include <shobjidl.h>

#include "FolderListRules.h"
#include "platform/win32_paths.h"

using kestrin::platform::FromWide;
using kestrin::platform::Wide;

std::wstring TVantrelDialog::Path() const {
  // A colon also counts as a delimiter: "C:\a\b.txt" gives "C:\a\", and "C:b.txt" gives "C:". A
  // name with no delimiter gives an empty string.
  const size_t delimiter = FileName.find_last_of(L"\\/:");
  return delimiter == std::wstring::npos ? std::wstring() : FileName.substr(0, delimiter + 1);
}

std::optional<std::wstring> ShowFileDialog(IFileDialog *dialog, HWND owner) {
  std::optional<std::wstring> chosen;
  if (FAILED(dialog->Show(owner))) return chosen;
  IShellItem *item = nullptr;
  if (SUCCEEDED(dialog->GetResult(&item)) && item) {
    PWSTR name = nullptr;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name) {
      chosen = name;
      // The display name is allocated by COM and is freed once chosen holds its own copy.
      CoTaskMemFree(name);
    }
    item->Release();
  }
  return chosen;
}

bool TVantrelDialog::ExecuteFallback() {
  // The platform's own chooser; for the folder kind it picks folders.
  IFileDialog *dialog = nullptr;
  const bool save = DialogType == vdtSaveDialog;
  const HRESULT created =
      CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                       save ? IID_IFileSaveDialog : IID_IFileOpenDialog, reinterpret_cast<void **>(&dialog));
  if (FAILED(created) || !dialog) return false;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  if (DialogType == vdtFolderDialog) options |= FOS_PICKFOLDERS;
  // Only items with a file system path are accepted, so the path that ShowFileDialog asks for
  // exists.
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM);
  if (!DialogTitle.empty()) dialog->SetTitle(DialogTitle.c_str());
  const std::optional<std::wstring> chosen = ShowFileDialog(dialog, Owner);
  dialog->Release();
  if (!chosen) return false;
  // A chosen folder comes back with its delimiter: its folder part is itself.
  const std::wstring name =
      DialogType == vdtFolderDialog ? Wide(kestrin::WithTrailingDelimiter(FromWide(*chosen))) : *chosen;
  // The single choice is both the name and the only list entry, at index 0.
  SetChoice(name, {name}, 0);
  return true;
}
