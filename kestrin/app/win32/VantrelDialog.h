// TVantrelDialog: the folder picker of the Win32 window. It shows its dialogs
// through the optional library Vantrel.dll, loaded by name (the loader's
// error box for a missing file suppressed) with all eight entry points, and
// through the platform's own chooser (IFileOpenDialog) when that library is
// absent or incomplete.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vantrel.h"

struct IFileDialog;

// Shows one of the platform's item dialogs (set up by the caller) and gives
// the file system path the user confirmed, or nothing.
std::optional<std::wstring> ShowFileDialog(IFileDialog *dialog, HWND owner);

enum TVantrelDialogType : uint32_t { vdtOpenDialog = 0, vdtSaveDialog = 1, vdtFolderDialog = 2 };

class TVantrelDialog {
 public:
  TVantrelDialog();
  ~TVantrelDialog();
  TVantrelDialog(const TVantrelDialog &) = delete;
  TVantrelDialog &operator=(const TVantrelDialog &) = delete;

  TVantrelDialogType DialogType = vdtOpenDialog;
  std::wstring DefaultExt, FileName, Filter, InitialDir, DialogTitle;
  uint32_t Options = 0, OptionsEx = 0;
  bool AllowTIFFLZW = false;
  uint32_t MaxFiles = 100;
  GUID DialogGUID{};
  HWND Owner = nullptr;  // owner of the fallback chooser

  int32_t FilterIndex() const { return FilterIndex_; }
  void SetFilterIndex(int32_t index) { FilterIndex_ = FilterIndexParam_ = index; }
  // The folder part of FileName, up to and including its last delimiter.
  std::wstring Path() const;
  const std::vector<std::wstring> &Files() const { return Files_; }

  bool LoadDialogLibrary();
  bool LibraryBound() const { return Library_ != nullptr; }
  bool Execute();

 private:
  void UnloadLibrary();
  bool ExecuteFallback();

  HMODULE Library_ = nullptr;
  TVantrelOpenDialog Vantrel_OpenDialog = nullptr;
  TVantrelSaveDialog Vantrel_SaveDialog = nullptr;
  TVantrelFolderDialog Vantrel_FolderDialog = nullptr;
  TVantrelInitTOpenDialogResults Vantrel_InitTOpenDialogResults = nullptr;
  TVantrelFreeTOpenDialogResults Vantrel_FreeTOpenDialogResults = nullptr;
  TVantrelInitTOpenDialogParams Vantrel_InitTOpenDialogParams = nullptr;
  TVantrelFreeTOpenDialogParams Vantrel_FreeTOpenDialogParams = nullptr;
  TVantrelSettingsWindow Vantrel_SettingsWindow = nullptr;
  TOpenDialogResults Results_{};
  int32_t FilterIndex_ = 0, FilterIndexParam_ = 0;
  std::vector<std::wstring> Files_;
};
