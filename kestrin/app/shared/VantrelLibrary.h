// TVantrelLibrary: the optional dialog library, bound at run time by name
// (VantrelModule.h) with all eight entry points or none, and one dialog
// shown through it: the request filled into the library's parameters, the
// results read back and released. Each view's TVantrelDialog holds the
// component's properties and shows the platform's own dialogs when the
// library is absent or incomplete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel.h"

enum TVantrelDialogType : uint32_t { vdtOpenDialog = 0, vdtSaveDialog = 1, vdtFolderDialog = 2 };

namespace kestrin {

// What a dialog is asked for.
struct TVantrelRequest {
  TVantrelDialogType DialogType = vdtOpenDialog;
  std::u16string DefaultExt, FileName, Filter, InitialDir, DialogTitle;
  int32_t FilterIndex = 0;
  uint32_t Options = 0, OptionsEx = 0;
  TVantrelGUID DialogGUID{};
  bool AllowTIFFLZW = false;
  uint32_t MaxFiles = 100;
};

// What the user confirmed.
struct TVantrelChoice {
  std::u16string Name;
  std::vector<std::u16string> Files;
  int32_t FilterIndex = 0;
};

class TVantrelLibrary {
 public:
  TVantrelLibrary() = default;
  ~TVantrelLibrary();
  TVantrelLibrary(const TVantrelLibrary &) = delete;
  TVantrelLibrary &operator=(const TVantrelLibrary &) = delete;

  // True when the library is loaded with all eight entry points; a library
  // that lacks any of them is not used.
  bool Load();
  bool Loaded() const { return Module_ != nullptr; }

  // Shows the dialog of the request's kind. A modal dialog (the usual case):
  // true when the user confirmed it, with `choice` filled. One shown without
  // waiting (option 22): whether it was shown; its results stay with the
  // library until the next dialog or until the library goes.
  bool Show(const TVantrelRequest &request, TVantrelChoice &choice);

 private:
  // The eight entry points, each with its exported name.
  template <typename TVisit>
  void EachEntryPoint(TVisit visit);
  void Unload();
  void ReleasePendingResults();

  void *Module_ = nullptr;
  TVantrelOpenDialog Vantrel_OpenDialog = nullptr;
  TVantrelSaveDialog Vantrel_SaveDialog = nullptr;
  TVantrelFolderDialog Vantrel_FolderDialog = nullptr;
  TVantrelInitTOpenDialogResults Vantrel_InitTOpenDialogResults = nullptr;
  TVantrelFreeTOpenDialogResults Vantrel_FreeTOpenDialogResults = nullptr;
  TVantrelInitTOpenDialogParams Vantrel_InitTOpenDialogParams = nullptr;
  TVantrelFreeTOpenDialogParams Vantrel_FreeTOpenDialogParams = nullptr;
  TVantrelSettingsWindow Vantrel_SettingsWindow = nullptr;
  TOpenDialogResults Results_{};
  bool ResultsPending_ = false;  // prepared for a dialog shown without waiting
};

}  // namespace kestrin
