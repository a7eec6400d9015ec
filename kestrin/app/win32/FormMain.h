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

#include "CloseDuringRun.h"
#include "FolderList.h"
#include "SettingsSession.h"
#include "UndoAll.h"
#include "VantrelDialog.h"
#include "WindowRunHost.h"
#include "WindowDesign.h"
#include "WindowSettings.h"
#include "log/log_record.h"
#include "rename_engine.h"

class TFormAboutBox;

class TFormMain : private kestrin::TWindowRunHost, private kestrin::TFolderListObserver {
 public:
  explicit TFormMain(TKestrinPaths paths = {});
  ~TFormMain() override;
  TFormMain(const TFormMain &) = delete;
  TFormMain &operator=(const TFormMain &) = delete;

  // Creates the window (FormCreate), reads the settings (FormShow) and shows
  // it. Returns false when the window could not be created.
  bool Show(int showCommand = SW_SHOWNORMAL);
  HWND Handle() const { return Handle_; }

  // Keyboard access (FormMainKeys.cpp). Every message of the program's loop
  // and of a run's pump goes through DispatchWithKeys: the main window's
  // accelerators and dialog keys (Tab, arrows, access keys), or the About
  // box's, and then the usual translation and dispatch. TranslateKeys alone
  // says whether it took the message.
  bool TranslateKeys(MSG &message);
  void DispatchWithKeys(MSG &message);
  // The control of a name of the design's Tab order, or null.
  HWND FocusStop(std::u16string_view name) const;

  bool AddFolder(const std::u16string &path);
  const std::vector<TFolderRecord> &FolderList() const { return FolderList_.Records(); }
  const std::vector<kestrin::TLogRecord> &Log() const { return Log_; }
  const kestrin::RenameEngine &Engine() const { return Engine_; }
  using TWindowRunHost::Running;
  using TWindowRunHost::StopRequested;
  // The folder view's height in design pixels (96 DPI), as the settings
  // file keeps it.
  int FolderListHeight() const { return FolderHeight_; }
  // The DPI the window is laid out for: its monitor's.
  UINT Dpi() const { return Dpi_; }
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

  // Handlers, by the part of the window whose command they carry out (the
  // menu commands and WM_COMMAND's identifiers, OnCommand).
  // The folder list's tool bar and menu.
  void ButtonAddDirClick();
  void ButtonRemoveFolderClick();
  void CleartheList1Click();
  // The log view's menu.
  void Undothisrename1Click();
  // "Undo All": the run last loaded by Open Run Log taken back whole, after
  // its plan is shown and confirmed (Yes).
  void UndoAll1Click();
  void ClearClick();
  // The buttons at the lower right.
  void ButtonProcessClick();
  void ButtonStopClick();
  void ButtonCloseClick();
  // The main menu.
  void OpenRunLog1Click();
  // Adds the renames of a run log file to the log view, so that they can be
  // undone; an unreadable file is said in the standard error box.
  bool OpenRunLog(const std::wstring &path);
  void About1Click();
  void FormAboutDecline();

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
  void SetUpKeyboard();
  bool KeyCommandEnabled(int command) const;
  // The arrow keys, Space and Enter in a tool bar; false for other keys.
  bool ToolBarKey(HWND bar, WPARAM key);
  void FormCreate();
  void FormShow();
  void FormClose();
  kestrin::TWindowSettings SettingsShown(const RECT &frame) const;
  void FormResize();
  void Layout();
  // Sizes follow the window's DPI: the design's, scaled.
  int Scaled(int designPixels) const;
  void ApplyDpi(UINT dpi);
  void DpiChanged(UINT dpi, const RECT &suggested);
  LRESULT OnNotify(NMHDR *header);
  void OnCommand(int command);
  bool FoldersKeyDown(WORD key);
  std::vector<int> SelectedRows(HWND view) const;
  void ShowStandardError(const std::wstring &text);
  RECT SplitterRect() const;

  // The folder view follows the list (FolderList.h).
  void EndInsert() override;
  void EndRemove() override { FolderViewEmptied(); }
  void EndClear() override { FolderViewEmptied(); }
  void FolderViewEmptied();

  // The run's host (WindowRunHost.h), by the controls it reaches: the
  // status label, the progress bar and the log view shown at once; the run
  // buttons and the cursor; the option buttons read live; the message loop.
  void ShowStatus(const std::u16string &text) override;
  void ShowProgress(int position, int maximum) override;
  int ProgressBarPixels() override;
  void AppendLogLines(std::vector<kestrin::TLogRecord> &lines) override;
  void RunStarting() override;
  void RunEnded() override;
  bool OptionDown(kestrin::MainWindowDesign::TOptionButton button) const override;
  void PumpMessages() override;

  HWND Handle_ = nullptr;
  HFONT FontBold_ = nullptr, FontNormal_ = nullptr;
  HIMAGELIST ImageListButtons_ = nullptr, ImageListLog_ = nullptr;
  HACCEL Accelerators_ = nullptr;
  HWND FocusBeforeDeactivation_ = nullptr;  // the control in hand when the window was last left
  kestrin::TSettingsSession Session_;
  kestrin::RenameEngine Engine_;
  kestrin::TFolderList FolderList_;
  std::vector<kestrin::TLogRecord> Log_;
  std::unique_ptr<TFormAboutBox> AboutBox_;
  std::wstring CellText_;  // what the list views are handed as a cell's text
  UINT Dpi_ = 96;
  int FolderHeight_ = kestrin::MainWindowDesign::FolderViewHeight;  // in design pixels
  int LogFirstColumnWidthFrom_ = -1;  // the log view's width the first column last followed
  bool Busy_ = false;
  kestrin::TCloseDuringRun CloseDuringRun_;
  bool DraggingSplitter_ = false;
  int DragOffset_ = 0;
};
