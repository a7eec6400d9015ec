// The Vantrel dialog library for Windows (Vantrel.dll): open, save and folder
// dialogs for a host program, shown with the system's common item dialogs
// (IFileOpenDialog, IFileSaveDialog; the folder kind is IFileOpenDialog with
// FOS_PICKFOLDERS). The exports and their undecorated names are listed in
// vantrel.def.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <shobjidl.h>

#include <memory>
#include <string>
#include <vector>

#include "vantrel.h"

namespace {

enum TDialogKind : uint32_t { OpenKind = 0, SaveKind = 1, FolderKind = 2 };

// What one dialog put into a results record; freed by
// Vantrel_FreeTOpenDialogResults.
struct TResultStorage {
  std::wstring Name;
  std::wstring Files;  // each file followed by NUL, then one more NUL
};

// A dialog request with its own copies of the host's texts, so that a dialog
// shown without waiting can outlive the call that asked for it.
struct TRequest {
  TDialogKind Kind = OpenKind;
  std::wstring DefaultExt, FileName, Filter, InitialDir, Title;
  int32_t FilterIndex = 0;
  uint32_t Options = 0;
  uint32_t OptionsEx = 0;
  GUID ClientGuid{};
  bool HasClientGuid = false;
  HWND Owner = nullptr;
};

// What a dialog chose.
struct TChoice {
  std::vector<std::wstring> Files;
  int32_t FilterIndex = 0;
};

std::wstring TextOf(const VantrelChar *text) {
  return text ? std::wstring(reinterpret_cast<const wchar_t *>(text)) : std::wstring();
}

bool HasOption(uint32_t options, uint32_t bit) { return (options >> bit) & 1u; }

TRequest RequestOf(const TOpenDialogParams &params, TDialogKind kind) {
  TRequest request;
  request.Kind = kind;
  request.DefaultExt = TextOf(params.DefaultExt);
  request.FileName = TextOf(params.FileName);
  request.Filter = TextOf(params.Filter);
  request.InitialDir = TextOf(params.InitialDir);
  request.Title = TextOf(params.DialogTitle);
  request.FilterIndex = params.FilterIndex;
  request.Options = params.Options;
  request.OptionsEx = params.OptionsEx;
  static_assert(sizeof(GUID) == sizeof(TVantrelGUID));
  CopyMemory(&request.ClientGuid, &params.DialogGUID, sizeof(GUID));
  request.HasClientGuid = request.ClientGuid != GUID{};
  // The host always hands 0; the dialog belongs to its active window.
  request.Owner = params.OwnerWindow ? reinterpret_cast<HWND>(params.OwnerWindow) : GetActiveWindow();
  return request;
}

// The dialog options that the host's option bits (by their number) ask for.
FILEOPENDIALOGOPTIONS ItemDialogOptions(const TRequest &request) {
  struct Mapping {
    uint32_t bit;
    FILEOPENDIALOGOPTIONS option;
  };
  static constexpr Mapping kMappings[] = {
      {1, FOS_OVERWRITEPROMPT},   {3, FOS_NOCHANGEDIR},          {5, FOS_NOVALIDATE},
      {6, FOS_ALLOWMULTISELECT},  {8, FOS_PATHMUSTEXIST},        {9, FOS_FILEMUSTEXIST},
      {10, FOS_CREATEPROMPT},     {11, FOS_SHAREAWARE},          {12, FOS_NOREADONLYRETURN},
      {13, FOS_NOTESTFILECREATE}, {17, FOS_NODEREFERENCELINKS},  {20, FOS_DONTADDTORECENT},
      {21, FOS_FORCESHOWHIDDEN},
  };
  FILEOPENDIALOGOPTIONS options = FOS_FORCEFILESYSTEM;
  for (const Mapping &mapping : kMappings)
    if (HasOption(request.Options, mapping.bit)) options |= mapping.option;
  if (request.OptionsEx & 1u) options |= FOS_HIDEPINNEDPLACES;  // no places bar
  if (request.Kind == FolderKind) options = (options & ~FOS_ALLOWMULTISELECT) | FOS_PICKFOLDERS | FOS_PATHMUSTEXIST;
  return options;
}

// "Text files|*.txt;*.text|All files|*.*": pairs of description and patterns.
std::vector<std::wstring> SplitFilter(const std::wstring &filter) {
  std::vector<std::wstring> parts;
  if (filter.empty()) return parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = filter.find(L'|', start);
    parts.push_back(filter.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  if (parts.size() % 2) parts.pop_back();
  return parts;
}

std::wstring FolderPartOf(const std::wstring &name) {
  const size_t delimiter = name.find_last_of(L"\\/:");
  return delimiter == std::wstring::npos ? std::wstring() : name.substr(0, delimiter + 1);
}

template <typename T>
struct TComPtr {
  T *p = nullptr;
  ~TComPtr() {
    if (p) p->Release();
  }
  T **operator&() { return &p; }
  T *operator->() const { return p; }
};

// The item's file-system path, or empty.
std::wstring PathOf(IShellItem *item) {
  std::wstring path;
  PWSTR text = nullptr;
  if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &text)) && text) {
    path = text;
    CoTaskMemFree(text);
  }
  return path;
}

void StartIn(IFileDialog *dialog, const std::wstring &folder) {
  if (folder.empty()) return;
  TComPtr<IShellItem> item;
  if (SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void **>(&item))))
    dialog->SetFolder(item.p);
}

// Shows the dialog and waits for it; true when the user confirmed a choice.
bool RunDialog(const TRequest &request, TChoice &choice) {
  TComPtr<IFileDialog> dialog;
  const CLSID &type = request.Kind == SaveKind ? CLSID_FileSaveDialog : CLSID_FileOpenDialog;
  const IID &iid = request.Kind == SaveKind ? IID_IFileSaveDialog : IID_IFileOpenDialog;
  if (FAILED(CoCreateInstance(type, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void **>(&dialog))))
    return false;

  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | ItemDialogOptions(request));
  // The dialog remembers its last folder and size under the host's GUID.
  if (request.HasClientGuid) dialog->SetClientGuid(request.ClientGuid);
  if (!request.Title.empty())
    dialog->SetTitle(request.Title.c_str());
  else if (request.Kind == FolderKind)
    dialog->SetTitle(L"Select a folder");

  if (request.Kind == FolderKind) {
    StartIn(dialog.p, request.InitialDir.empty() ? request.FileName : request.InitialDir);
  } else {
    StartIn(dialog.p, request.InitialDir.empty() ? FolderPartOf(request.FileName) : request.InitialDir);
    const std::wstring name = request.FileName.substr(FolderPartOf(request.FileName).size());
    if (!name.empty()) dialog->SetFileName(name.c_str());
    std::wstring extension = request.DefaultExt;
    if (!extension.empty() && extension[0] == L'.') extension.erase(0, 1);
    if (!extension.empty()) dialog->SetDefaultExtension(extension.c_str());
  }

  const std::vector<std::wstring> filterParts = SplitFilter(request.Filter);
  std::vector<COMDLG_FILTERSPEC> specs;
  std::vector<std::wstring> patterns;  // "*.txt;*.text": the item dialog's own form
  if (request.Kind != FolderKind && !filterParts.empty()) {
    for (size_t i = 0; i < filterParts.size(); i += 2) patterns.push_back(filterParts[i + 1]);
    for (size_t i = 0; i < filterParts.size(); i += 2)
      specs.push_back(COMDLG_FILTERSPEC{filterParts[i].c_str(), patterns[i / 2].c_str()});
    dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    if (request.FilterIndex >= 0 && static_cast<size_t>(request.FilterIndex) < specs.size())
      dialog->SetFileTypeIndex(static_cast<UINT>(request.FilterIndex) + 1);  // counted from 1 here
  }

  if (FAILED(dialog->Show(request.Owner))) return false;  // cancelled or failed

  if (request.Kind == OpenKind && HasOption(request.Options, 6)) {
    TComPtr<IFileOpenDialog> open;
    TComPtr<IShellItemArray> items;
    DWORD count = 0;
    if (SUCCEEDED(dialog->QueryInterface(IID_IFileOpenDialog, reinterpret_cast<void **>(&open))) &&
        SUCCEEDED(open->GetResults(&items)) && SUCCEEDED(items->GetCount(&count))) {
      for (DWORD i = 0; i < count; ++i) {
        TComPtr<IShellItem> item;
        if (SUCCEEDED(items->GetItemAt(i, &item)))
          if (std::wstring path = PathOf(item.p); !path.empty()) choice.Files.push_back(path);
      }
    }
  } else {
    TComPtr<IShellItem> item;
    if (SUCCEEDED(dialog->GetResult(&item)))
      if (std::wstring path = PathOf(item.p); !path.empty()) choice.Files.push_back(path);
  }
  if (request.Kind == FolderKind) {
    // The folder comes back with its delimiter, so its folder part is itself.
    for (std::wstring &folder : choice.Files)
      if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  }
  UINT typeIndex = 0;
  choice.FilterIndex = !specs.empty() && SUCCEEDED(dialog->GetFileTypeIndex(&typeIndex)) && typeIndex > 0
                           ? static_cast<int32_t>(typeIndex - 1)
                           : 0;
  return !choice.Files.empty();
}

// The item dialogs need a single-threaded apartment on the calling thread.
class TComApartment {
 public:
  TComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~TComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  TComApartment(const TComApartment &) = delete;
  TComApartment &operator=(const TComApartment &) = delete;

 private:
  HRESULT result_;
};

void StoreResults(TOpenDialogResults *results, TChoice &choice) {
  if (results->LibraryMaxFiles > 0 && choice.Files.size() > results->LibraryMaxFiles)
    choice.Files.resize(results->LibraryMaxFiles);
  auto *storage = static_cast<TResultStorage *>(results->LibraryStorage);
  storage->Name = choice.Files.front();
  storage->Files.clear();
  for (const std::wstring &file : choice.Files) {
    storage->Files += file;
    storage->Files += L'\0';
  }
  storage->Files += L'\0';
  results->Confirmed = 1;
  results->Name = reinterpret_cast<const VantrelChar *>(storage->Name.c_str());
  results->Files = reinterpret_cast<const VantrelChar *>(storage->Files.data());
  results->FileCount = static_cast<int32_t>(choice.Files.size());
  results->FilterIndex = choice.FilterIndex;
}

// A dialog shown without waiting runs on a thread of its own, which holds a
// reference to this library until it ends, so the host may unload it at any
// time. Its choice goes nowhere: the host asked only whether it was shown.
DWORD WINAPI RunDetachedDialog(void *parameter) {
  std::unique_ptr<TRequest> request(static_cast<TRequest *>(parameter));
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunDetachedDialog), &self);
  {
    TComApartment apartment;
    TChoice choice;
    RunDialog(*request, choice);
  }
  request.reset();
  FreeLibraryAndExitThread(self, 0);
}

bool ShowWithoutWaiting(TRequest request) {
  request.Owner = nullptr;  // the host's window may go before this dialog does
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunDetachedDialog), &self))
    return false;
  auto *copy = new TRequest(std::move(request));
  HANDLE thread = CreateThread(nullptr, 0, RunDetachedDialog, copy, 0, nullptr);
  if (!thread) {
    delete copy;
    FreeLibrary(self);
    return false;
  }
  CloseHandle(thread);
  return true;
}

int32_t ShowDialog(const TOpenDialogParams &params, TOpenDialogResults *results, TDialogKind kind) {
  try {
    TRequest request = RequestOf(params, kind);
    if (HasOption(params.Options, VANTREL_OF_NOT_MODAL)) return ShowWithoutWaiting(std::move(request)) ? 1 : 0;
    if (!results || !results->LibraryStorage) return 0;
    results->Confirmed = 0;
    TComApartment apartment;
    TChoice choice;
    if (!RunDialog(request, choice)) return 0;
    StoreResults(results, choice);
    return 1;
  } catch (...) {  // out of memory: nothing crosses the boundary
    return 0;
  }
}

}  // namespace

extern "C" {

int32_t VANTREL_CALL Vantrel_OpenDialog(TOpenDialogParams params, TOpenDialogResults *results) {
  return ShowDialog(params, results, OpenKind);
}

int32_t VANTREL_CALL Vantrel_SaveDialog(TOpenDialogParams params, TOpenDialogResults *results) {
  return ShowDialog(params, results, SaveKind);
}

int32_t VANTREL_CALL Vantrel_FolderDialog(TOpenDialogParams params, TOpenDialogResults *results) {
  return ShowDialog(params, results, FolderKind);
}

int32_t VANTREL_CALL Vantrel_InitTOpenDialogResults(TOpenDialogResults *results, uint32_t maxFiles,
                                                    int32_t /*reserved*/) {
  if (!results) return 0;
  *results = TOpenDialogResults{};
  results->FilterIndex = -1;
  results->LibraryMaxFiles = maxFiles;
  results->LibraryStorage = new (std::nothrow) TResultStorage;
  return results->LibraryStorage ? 1 : 0;
}

void VANTREL_CALL Vantrel_FreeTOpenDialogResults(TOpenDialogResults *results) {
  if (!results) return;
  delete static_cast<TResultStorage *>(results->LibraryStorage);
  const int32_t filterIndex = results->FilterIndex;
  *results = TOpenDialogResults{};
  results->FilterIndex = filterIndex;
}

int32_t VANTREL_CALL Vantrel_InitTOpenDialogParams(TOpenDialogParams *params) {
  if (!params) return 0;
  *params = TOpenDialogParams{};
  return 1;
}

void VANTREL_CALL Vantrel_FreeTOpenDialogParams(TOpenDialogParams *params) {
  // The texts of a params record are the host's; nothing here owns them.
  if (params) *params = TOpenDialogParams{};
}

#ifndef VANTREL_WITHOUT_SETTINGS_WINDOW  // a deliberately incomplete build for hosts' tests
int32_t VANTREL_CALL Vantrel_SettingsWindow(void) {
  return 0;  // this build of the library has no settings of its own
}
#endif

}  // extern "C"
