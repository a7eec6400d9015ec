// TFormMain: Kestrin's main window. It owns the folder list, the log view,
// the renaming engine (with the text log and LogFileName) and StopRequested,
// and is the host of a run: it hands the engine the folder list and the
// options, pumps its own events while the run walks, and shows its status.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

#include "CloseDuringRun.h"
#include "FolderList.h"
#include "FolderListModel.h"
#include "RecordListModel.h"
#include "SettingsSession.h"
#include "SystemIconList.h"
#include "UndoAll.h"
#include "WindowRunHost.h"
#include "WindowSettings.h"
#include "log/log_record.h"
#include "rename_engine.h"

class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeView;
class TFormAbout;
class TVantrelDialog;

class TFormMain : public QMainWindow, private kestrin::TWindowRunHost {
  Q_OBJECT

 public:
  explicit TFormMain(TKestrinPaths paths = {}, QWidget *parent = nullptr);
  ~TFormMain() override;

  using TLogModel = TRecordListModel<kestrin::TLogRecord>;

  // Adds one folder to the list unless that exact path is listed already
  // (TFolderList::Add); false for a path the list refuses.
  bool AddFolder(const QString &path);

  QString SettingsFileName() const { return QString::fromStdU16String(Session_.FileName()); }
  using TWindowRunHost::Running;
  using TWindowRunHost::StopRequested;
  const kestrin::RenameEngine &Engine() const { return Engine_; }
  TFolderListModel &FolderList() { return *FolderModel_; }
  TLogModel &Log() { return *LogModel_; }

  // Controls, named as in the design.
  QGroupBox *GroupBoxContainer = nullptr;
  QWidget *PanelCommandsContainer = nullptr;
  QToolBar *ToolBarCommandsFolder = nullptr;
  QToolButton *ToolButtonFoldersAdd = nullptr;
  QToolButton *ToolButtonFoldersRemove = nullptr;
  QToolButton *ToolButtonFoldersClear = nullptr;
  QLabel *LabelStatus = nullptr;
  QProgressBar *ProgressBar = nullptr;
  QToolBar *ToolBarCommandsOptions = nullptr;
  QToolButton *ToolButtonRecourse = nullptr;
  QToolButton *ToolButtonUnicode = nullptr;
  QToolButton *ToolButtonModeTest = nullptr;
  QToolButton *ToolButtonUtf8 = nullptr;  // "Decode UTF-8 sequences"
  QWidget *PanelContainer = nullptr;
  QSplitter *Splitter = nullptr;
  QTreeView *Folders = nullptr;
  QTreeView *VirtualStringTreeLog = nullptr;
  QMenu *PopupMenuFolders = nullptr;
  QMenu *PopupMenuLog = nullptr;
  QPushButton *ButtonProcess = nullptr;
  QPushButton *ButtonStop = nullptr;
  QPushButton *ButtonClose = nullptr;
  QLabel *StatusBarPanel0 = nullptr;
  TVantrelDialog *VantrelDialog = nullptr;
  TFormAbout *FormAbout = nullptr;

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
  // its plan is shown and confirmed.
  void UndoAll1Click();
  // Adds the "Renamed: " lines of a run log file to the log view as renamed
  // lines; shows the error box when the file cannot be read.
  bool OpenRunLog(const QString &path);
  void FormAboutDecline(QObject *sender);
  // Ends the program (Decline in the About box). Tests count it here; by
  // default the application quits.
  std::function<void()> OnApplicationEnd;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  // Tab and Shift+Tab walk the design's Tab order (FormMainKeys.cpp).
  bool focusNextPrevChild(bool next) override;

 private:
  kestrin::TLoadedRun LoadedRun_;
  // Keyboard access (FormMainKeys.cpp): the tool bar commands' own keys, and
  // each tool bar one stop of the Tab order with the arrow keys inside it.
  void SetUpKeyboard();
  QWidget *FocusStop(int index) const;
  bool ToolBarKey(QObject *watched, QEvent *event);
  void CreateControls();
  void CreateMenus();
  void FormCreate();
  void FormShow();
  void FormClose();
  kestrin::TWindowSettings SettingsShown() const;
  void FormResize();
  bool FoldersKeyDown(int key);
  static QString FoldersGetText(const TFolderRecord &record, int column);
  static int MyTreeGetImageIndex(const TFolderRecord &record, int column);
  static QString VirtualStringTreeLogGetText(const kestrin::TLogRecord &record, int column);
  static int VirtualStringTreeLogGetImageIndex(const kestrin::TLogRecord &record, int column);
  static void VirtualStringTreeLogFreeNode(kestrin::TLogRecord &record);

  std::vector<int> SelectedRows(QTreeView *view) const;
  void ShowStandardError(const QString &text);
  // The work area the saved frame is brought onto when the window is shown.
  static kestrin::TScreenRect WorkAreaFor(int left, int top, int width, int height);

  // The run's host.
  bool OptionDown(kestrin::MainWindowDesign::TOptionButton button) const override;
  void RunStarting() override;
  void RunEnded() override;
  void PumpMessages() override;
  void ShowStatus(const std::u16string &text) override;
  void ShowProgress(int position, int maximum) override;
  int ProgressBarPixels() override;
  void AppendLogLines(std::vector<kestrin::TLogRecord> &lines) override;

  kestrin::TSettingsSession Session_;
  // The settings file as read when the window was shown; written back whole
  // when it closes.
  std::unique_ptr<kestrin::TSettingsStore> Settings_;
  kestrin::RenameEngine Engine_;
  kestrin::TFolderList FolderList_;
  TFolderListModel *FolderModel_ = nullptr;
  TLogModel *LogModel_ = nullptr;
  std::vector<QIcon> ImageListLog_;
  std::vector<QIcon> ImageListButtons_;
  TSystemIconList SystemIcons_;
  bool Shown_ = false;
  kestrin::TCloseDuringRun CloseDuringRun_;
  int LogViewWidth_ = -1;         // for the first column's share of width changes
  void SetStatusOpaque(bool opaque);
};
