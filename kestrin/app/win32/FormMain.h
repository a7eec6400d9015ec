// TFormMain: Kestrin's main window on the Win32 API. Standard controls
// throughout (BUTTON, STATIC, tool bars, list views, progress bar, status
// bar), so screen readers and UI automation see every part. The window's
// logic that needs no toolkit is the shared layer's (kestrin/app/shared);
// this view holds what Win32 needs.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FolderListRules.h"
#include "UndoAll.h"
#include "VantrelDialog.h"
#include "WindowRunHost.h"
#include "WindowSettings.h"
#include "log/log_record.h"
#include "rename_engine.h"

class TFormAboutBox;

// Where the window keeps its files; empty fields mean the usual places
// (kestrin.ini and Logs\ beside the program).
struct TKestrinPaths {
  std::wstring SettingsFile;
  std::wstring LogFolder;
};

struct TFolderRecord {
  std::u16string Path;  // ends with the path delimiter
  int IconIndex = 0;    // in the system's small-icon list
};

class TFormMain : private kestrin::TWindowRunHost {
 public:
  static constexpr int DesignLeft = 303, DesignTop = 257;
  static constexpr int DesignClientWidth = 742, DesignClientHeight = 470;
  static constexpr int MinimumWidth = 566, MinimumHeight = 350;
  static constexpr int StatusBarHeight = 19;
  static constexpr int FolderViewDesignHeight = 120, FolderViewMinimumHeight = 52, LogViewMinimumHeight = 50;
  static constexpr int SplitterHeight = 3;

  explicit TFormMain(TKestrinPaths paths = {});
  ~TFormMain() override;
  TFormMain(const TFormMain &) = delete;
  TFormMain &operator=(const TFormMain &) = delete;

  // Creates the window (FormCreate), reads the settings (FormShow) and shows
  // it. Returns false when the window could not be created.
  bool Show(int showCommand = SW_SHOWNORMAL);
  HWND Handle() const { return Handle_; }

  bool AddFolder(const std::u16string &path);
  const std::vector<TFolderRecord> &FolderList() const { return FolderList_; }
  const std::vector<kestrin::TLogRecord> &Log() const { return Log_; }
  const kestrin::RenameEngine &Engine() const { return Engine_; }
  const std::wstring &SettingsFileName() const { return SettingsFile_; }
  using TWindowRunHost::Running;
  using TWindowRunHost::StopRequested;
  int FolderListHeight() const { return FolderHeight_; }
  bool OptionDown(int command) const;
  void SetOptionDown(int command, bool down);

  // Controls, named as in the design.
  HWND GroupBoxContainer = nullptr;
  HWND ToolBarCommandsFolder = nullptr;
  HWND ToolBarCommandsOptions = nullptr;
  HWND LabelStatus = nullptr;
  HWND ProgressBar = nullptr;
  HWND Folders = nullptr;
  HWND VirtualStringTreeLog = nullptr;
  HWND ButtonProcess = nullptr;
  HWND ButtonStop = nullptr;
  HWND ButtonClose = nullptr;
  HWND StatusBar = nullptr;
  HWND Hints = nullptr;  // the tooltips of the three buttons
  HMENU MainMenuFolders = nullptr;
  HMENU PopupMenuFolders = nullptr;
  HMENU PopupMenuLog = nullptr;
  TVantrelDialog VantrelDialog;
  TFormAboutBox *AboutBox() const { return AboutBox_.get(); }

  // Handlers.
  void ButtonAddDirClick();
  void ButtonRemoveFolderClick();
  void CleartheList1Click();
  void ButtonProcessClick();
  void ButtonStopClick();
  void ButtonCloseClick();
  void About1Click();
  void Undothisrename1Click();
  void ClearClick();
  void OpenRunLog1Click();
  // "Undo All": the run last loaded by Open Run Log taken back whole, after
  // its plan is shown and confirmed (Yes).
  void UndoAll1Click();
  void FormAboutDecline();
  // Adds the renames of a run log file to the log view, so that they can be
  // undone; an unreadable file is said in the standard error box.
  bool OpenRunLog(const std::wstring &path);

  // The message boxes the window shows (the standard error box: stop icon,
  // OK, the caption "Kestrin"; the duplicate-name box: error icon, OK).
  // Tests answer them here; by default they are shown.
  std::function<int(HWND owner, const std::wstring &text, const std::wstring &caption, UINT type)> OnMessageBox;
  // The file "File > Open Run Log..." opens, or nothing when the choice is
  // cancelled. Tests answer it here; by default the platform's chooser is
  // shown in the run log folder.
  std::function<std::optional<std::wstring>(HWND owner, const std::wstring &folder)> OnChooseRunLog;
  // Ends the program (Decline in the About box, or the window destroyed).
  std::function<void()> OnApplicationEnd;

 private:
  kestrin::TLoadedRun LoadedRun_;
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateMenus();
  void CreateControls();
  void FormCreate();
  void FormShow();
  void FormClose();
  kestrin::TWindowSettings SettingsShown(const RECT &frame) const;
  void FormResize();
  void Layout();
  LRESULT OnNotify(NMHDR *header);
  void OnCommand(int command);
  bool FoldersKeyDown(WORD key);
  std::vector<int> SelectedRows(HWND view) const;
  void ShowStandardError(const std::wstring &text);
  RECT SplitterRect() const;

  // The run's host (WindowRunHost.h).
  size_t FolderCount() override { return FolderList_.size(); }
  std::u16string FolderAt(size_t index) override { return index < FolderList_.size() ? FolderList_[index].Path : u""; }
  bool RecurseSubfolders() override;
  bool UseUnicodeCharacters() override;
  bool TestModeOnly() override;
  bool DecodeUtf8Sequences() override;
  void RunStarting() override;
  void RunEnded() override;
  void PumpMessages() override;
  void ShowStatus(const std::u16string &text) override;
  void ShowProgress(int position, int maximum) override;
  int ProgressBarPixels() override;
  void AppendLogLines(std::vector<kestrin::TLogRecord> &lines) override;

  HWND Handle_ = nullptr;
  HFONT FontBold_ = nullptr, FontNormal_ = nullptr;
  HIMAGELIST ImageListButtons_ = nullptr, ImageListLog_ = nullptr;
  std::wstring SettingsFile_;
  kestrin::RenameEngine Engine_;
  std::vector<TFolderRecord> FolderList_;
  std::vector<kestrin::TLogRecord> Log_;
  std::unique_ptr<TFormAboutBox> AboutBox_;
  std::wstring CellText_;  // what the list views are handed as a cell's text
  int FolderHeight_ = FolderViewDesignHeight;
  int LogFirstColumnWidthFrom_ = -1;  // the log view's width the first column last followed
  bool DecodeUtf8Listed_ = false;
  // The settings' folder paths the list refused, written back at close.
  std::vector<std::u16string> KeptFolders_;
  bool Busy_ = false;
  bool CloseAfterRun_ = false;
  bool Closing_ = false;
  bool DraggingSplitter_ = false;
  int DragOffset_ = 0;
};
