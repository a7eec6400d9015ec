#include "VantrelDialog.h"

#include <shobjidl.h>

namespace {

const VantrelChar *Utf16(const std::wstring &text) { return reinterpret_cast<const VantrelChar *>(text.c_str()); }
std::wstring FromUtf16(const VantrelChar *text) {
  return text ? std::wstring(reinterpret_cast<const wchar_t *>(text)) : std::wstring();
}

template <typename T>
bool Bind(HMODULE library, T &entry, const char *name) {
  entry = reinterpret_cast<T>(reinterpret_cast<void *>(GetProcAddress(library, name)));
  return entry != nullptr;
}

}  // namespace

TVantrelDialog::TVantrelDialog() { LoadDialogLibrary(); }

TVantrelDialog::~TVantrelDialog() { UnloadLibrary(); }

std::wstring TVantrelDialog::Path() const {
  const size_t delimiter = FileName.find_last_of(L"\\/:");
  return delimiter == std::wstring::npos ? std::wstring() : FileName.substr(0, delimiter + 1);
}

bool TVantrelDialog::LoadDialogLibrary() {
  if (Library_) return true;
  // No "file not found" box from the loader: a missing library is usual.
  DWORD previous = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
  HMODULE library = LoadLibraryW(L"Vantrel.dll");
  SetThreadErrorMode(previous, nullptr);
  if (!library) return false;
  // All eight or none: a library that lacks any of them is not used.
  const bool complete = Bind(library, Vantrel_OpenDialog, "Vantrel_OpenDialog") &
                        Bind(library, Vantrel_SaveDialog, "Vantrel_SaveDialog") &
                        Bind(library, Vantrel_FolderDialog, "Vantrel_FolderDialog") &
                        Bind(library, Vantrel_InitTOpenDialogResults, "Vantrel_InitTOpenDialogResults") &
                        Bind(library, Vantrel_FreeTOpenDialogResults, "Vantrel_FreeTOpenDialogResults") &
                        Bind(library, Vantrel_InitTOpenDialogParams, "Vantrel_InitTOpenDialogParams") &
                        Bind(library, Vantrel_FreeTOpenDialogParams, "Vantrel_FreeTOpenDialogParams") &
                        Bind(library, Vantrel_SettingsWindow, "Vantrel_SettingsWindow");
  if (!complete) {
    FreeLibrary(library);
    return false;
  }
  Library_ = library;
  return true;
}

void TVantrelDialog::UnloadLibrary() {
  if (Library_) FreeLibrary(Library_);
  Library_ = nullptr;
}

bool TVantrelDialog::Execute() {
  Files_.clear();
  Results_.FilterIndex = -1;
  FilterIndex_ = -1;
  if (!Library_ && !LoadDialogLibrary()) return ExecuteFallback();
  if (!Vantrel_InitTOpenDialogResults(&Results_, MaxFiles, 0)) return false;

  TOpenDialogParams params{};
  params.DefaultExt = Utf16(DefaultExt);
  params.FileName = Utf16(FileName);
  params.Filter = Utf16(Filter);
  params.FilterIndex = FilterIndexParam_;
  params.InitialDir = Utf16(InitialDir);
  params.Options = Options;
  params.OptionsEx = OptionsEx & 1u;
  params.DialogTitle = Utf16(DialogTitle);
  params.OwnerWindow = 0;
  params.DialogGUID = {DialogGUID.Data1, DialogGUID.Data2, DialogGUID.Data3, {}};
  std::copy(std::begin(DialogGUID.Data4), std::end(DialogGUID.Data4), params.DialogGUID.Data4);
  params.DialogType = DialogType;
  params.AllowTIFFLZW = AllowTIFFLZW ? -1 : 0;

  int32_t result = 0;
  switch (DialogType) {
    case vdtOpenDialog: result = Vantrel_OpenDialog(params, &Results_); break;
    case vdtSaveDialog: result = Vantrel_SaveDialog(params, &Results_); break;
    case vdtFolderDialog: result = Vantrel_FolderDialog(params, &Results_); break;
  }
  if ((Options >> VANTREL_OF_NOT_MODAL) & 1u) return result != 0;

  const bool confirmed = Results_.Confirmed != 0;
  if (confirmed) {
    FileName = FromUtf16(Results_.Name);
    for (const VantrelChar *at = Results_.Files; at && *at;) {
      Files_.push_back(FromUtf16(at));
      at += Files_.back().size() + 1;
    }
    FilterIndex_ = Results_.FilterIndex;
    Results_.FileCount = static_cast<int32_t>(Files_.size());
  }
  Vantrel_FreeTOpenDialogResults(&Results_);
  return confirmed;
}

std::optional<std::wstring> ShowFileDialog(IFileDialog *dialog, HWND owner) {
  std::optional<std::wstring> chosen;
  if (FAILED(dialog->Show(owner))) return chosen;
  IShellItem *item = nullptr;
  if (SUCCEEDED(dialog->GetResult(&item)) && item) {
    PWSTR name = nullptr;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name) {
      chosen = name;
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
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM);
  if (!DialogTitle.empty()) dialog->SetTitle(DialogTitle.c_str());
  const std::optional<std::wstring> chosen = ShowFileDialog(dialog, Owner);
  dialog->Release();
  if (!chosen) return false;
  FileName = *chosen;
  // A chosen folder comes back with its delimiter: its folder part is itself.
  if (DialogType == vdtFolderDialog && !FileName.empty() && FileName.back() != L'\\') FileName += L'\\';
  Files_.push_back(FileName);
  FilterIndex_ = 0;
  return true;
}
