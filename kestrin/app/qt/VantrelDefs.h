// TVantrelDialog: a file-system dialog component of three kinds (open, save,
// folder) that shows its dialogs through the optional Vantrel library when
// it can be loaded, and through Qt's own file dialogs otherwise.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <cstdint>

#include "vantrel.h"

class QFileDialog;

enum TVantrelDialogType : uint32_t { vdtOpenDialog = 0, vdtSaveDialog = 1, vdtFolderDialog = 2 };

enum TOpenOption : uint32_t {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
  ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
  ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
  ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent,
  ofForceShowHidden, ofNotModal, ofNoClose, ofIntegrate, ofStayOnTop, ofNoCloseButton,
  ofOnSelectFilename, ofCompatibilityMode
};
enum TOpenOptionEx : uint32_t { ofExNoPlacesBar };

// A set of options: bit n for member n.
using TOpenOptions = uint32_t;
using TOpenOptionsEx = uint32_t;
constexpr uint32_t OptionBit(uint32_t member) { return 1u << member; }

// The library's file name, found through the system's usual search (for
// Kestrin: beside the program).
#ifndef VANTREL_LIBRARY_NAME
#ifdef _WIN32
#define VANTREL_LIBRARY_NAME "Vantrel.dll"
#else
#define VANTREL_LIBRARY_NAME "libvantrel.so"
#endif
#endif

class TVantrelDialog : public QObject {
  Q_OBJECT

 public:
  explicit TVantrelDialog(QObject *owner);
  ~TVantrelDialog() override;

  TVantrelDialogType DialogType = vdtOpenDialog;
  QString DefaultExt;
  QString FileName;
  QString Filter;
  QString InitialDir;
  TOpenOptions Options = 0;
  TOpenOptionsEx OptionsEx = 0;
  QString DialogTitle;
  bool AllowTIFFLZW = false;
  uint32_t MaxFiles = 100;

  // Zero-based index of the filter of the last confirmed dialog, -1 after one
  // that was not confirmed; setting it also sets the next dialog's filter.
  int32_t FilterIndex() const { return FilterIndex_; }
  void SetFilterIndex(int32_t index);
  // The braced form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
  QString DialogGUID() const { return GUID_.toString(QUuid::WithBraces).toUpper(); }
  void SetDialogGUID(const QString &text);
  // The folder part of FileName, up to and including its last delimiter.
  QString Path() const;

  // The chosen files of the last confirmed dialog.
  const QStringList &Files() const { return Files_; }
  int FileCount() const { return FileCount_; }

  // True when the library is loaded with all eight entry points.
  bool LoadDialogLibrary();
  bool LibraryBound() const { return Library_ != nullptr; }
  // Shows the dialog of DialogType; true when the user confirmed it.
  bool Execute();

 private:
  void UnloadLibrary();
  void ReleasePendingResults();
  bool ExecuteLibrary();
  bool ExecuteFallback();
  bool ExecuteFolderFallback();
  void TakeChosenName(const QString &name);

  void *Library_ = nullptr;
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
  int32_t FilterIndex_ = 0;       // what reading FilterIndex gives
  int32_t FilterIndexParam_ = 0;  // what the next dialog is handed
  QUuid GUID_;
  QStringList Files_;
  int FileCount_ = 0;
  QPointer<QFileDialog> OpenFallback_, SaveFallback_;
};
