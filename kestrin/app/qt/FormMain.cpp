#include "FormMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "AnchorLayout.h"
#include "LogLines.h"
#include "FormAboutDefs.h"
#include "HelperCorvantis.h"
#include "KestrinApplication.h"
#include "ResourceIcons.h"
#include "VantrelDefs.h"
#include "VersionTexts.h"
#include "IniFile.h"
#include "run_log_reader.h"

namespace {

constexpr int DesignClientWidth = 742, DesignClientHeight = 470;
constexpr int MinimumWidth = 566, MinimumHeight = 350;
constexpr int StatusBarHeight = 19;
constexpr int StatusPanelShortfall = 250;  // the first panel is this much narrower than the bar
constexpr int HintHidePause = 30000;       // milliseconds a hint stays visible
constexpr int FolderViewDesignHeight = 120;
constexpr int FolderViewMinimumHeight = 52;
constexpr int LogViewMinimumHeight = 50;

QFont WindowFont(bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  font.setBold(bold);
  return font;
}

QToolButton *MakeToolButton(QToolBar *bar, const char *name, const QIcon &icon, const QString &hint,
                            bool checkable = false) {
  auto *button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(icon);
  button->setIconSize(QSize(32, 32));
  button->setFixedSize(39, 38);
  button->setAutoRaise(true);
  button->setCheckable(checkable);
  button->setToolTip(hint);
  button->setToolTipDuration(HintHidePause);
  bar->addWidget(button);
  return button;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption, const QString &hint) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFont(WindowFont(false));
  button->setToolTip(hint);
  button->setToolTipDuration(HintHidePause);
  return button;
}

QTreeView *MakeView(QWidget *parent, const char *name) {
  auto *view = new QTreeView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setFont(WindowFont(false));
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setItemsExpandable(false);
  view->setAllColumnsShowFocus(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->header()->setFont(WindowFont(false));
  return view;
}

}  // namespace

TFormMain::TFormMain(TKestrinPaths paths, QWidget *parent)
    : QMainWindow(parent),
      TWindowRunHost(Engine_),
      SettingsFile_(paths.SettingsFile.isEmpty() ? DefaultSettingsFile() : paths.SettingsFile),
      Engine_(paths.LogFolder.toStdU16String()) {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Kestrin"));
  setWindowIcon(LoadResourceIcon(QStringLiteral("kestrin")));
  setFont(WindowFont(true));
  CreateMenus();
  CreateControls();
  FormCreate();
  move(DesignLeft, DesignTop);
  resize(DesignClientWidth, DesignClientHeight + menuBar()->sizeHint().height());
  setMinimumSize(MinimumWidth, MinimumHeight);
}

TFormMain::~TFormMain() {
  // FormDestroy: the text log goes with the engine; the lines of both views
  // are released before the window's members go.
  LogModel_->Clear();
  FolderModel_->Clear();
}

void TFormMain::CreateMenus() {
  QMenuBar *bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenuFolders"));
  QMenu *file = bar->addMenu(QStringLiteral("File"));
  file->addAction(QStringLiteral("Open Run Log..."), this, &TFormMain::OpenRunLog1Click)
      ->setObjectName(QStringLiteral("OpenRunLog1"));
  file->addSeparator();
  QAction *exit = file->addAction(QStringLiteral("Exit"), this, &TFormMain::ButtonCloseClick);
  exit->setObjectName(QStringLiteral("Exit1"));
  QMenu *help = bar->addMenu(QStringLiteral("Help"));
  QAction *about = help->addAction(QStringLiteral("About..."), this, &TFormMain::About1Click);
  about->setObjectName(QStringLiteral("About1"));
}

void TFormMain::CreateControls() {
  GroupBoxContainer = new QGroupBox(QStringLiteral(" Options: "), this);
  GroupBoxContainer->setObjectName(QStringLiteral("GroupBoxContainer"));
  // Fusion draws a group box's frame so faintly that the caption reads as a
  // stray bold label. The box alone (a widget's style does not pass to its
  // children) takes the classic etched frame with the caption on its line.
  if (style()->name() == QStringLiteral("fusion")) {
    static QStyle *const framed = [] {
      QStyle *classic = QStyleFactory::create(QStringLiteral("Windows"));
      if (classic) classic->setParent(QApplication::instance());
      return classic;
    }();
    if (framed) GroupBoxContainer->setStyle(framed);
  }
  setCentralWidget(GroupBoxContainer);
  const QSize boxDesign(DesignClientWidth, DesignClientHeight - StatusBarHeight);
  auto *boxLayout = new TAnchorLayout(GroupBoxContainer, boxDesign);
  GroupBoxContainer->resize(boxDesign);

  // The command panel: folder tool bar, status, progress, option tool bar.
  PanelCommandsContainer = new QWidget(GroupBoxContainer);
  PanelCommandsContainer->setObjectName(QStringLiteral("PanelCommandsContainer"));
  const QSize commandsDesign(724, 42);
  PanelCommandsContainer->resize(commandsDesign);
  auto *commandsLayout = new TAnchorLayout(PanelCommandsContainer, commandsDesign);
  boxLayout->Place(PanelCommandsContainer, QRect(QPoint(8, 16), commandsDesign), akLeft | akTop | akRight);

  for (const char *name : {"_FOLDER", "_FOLDER_REMOVE", "_X", "_RECOURSE", "_UNICODE", "_TEST_MODE", "_UTF8"}) {
    const QIcon icon = LoadResourceIcon(QString::fromLatin1(name));
    if (icon.isNull()) break;  // a missing icon ends the list
    ImageListButtons_.push_back(icon);
  }
  const auto buttonImage = [this](size_t index) {
    return index < ImageListButtons_.size() ? ImageListButtons_[index] : QIcon();
  };

  ToolBarCommandsFolder = new QToolBar(PanelCommandsContainer);
  ToolBarCommandsFolder->setObjectName(QStringLiteral("ToolBarCommandsFolder"));
  ToolBarCommandsFolder->setIconSize(QSize(32, 32));
  ToolBarCommandsFolder->setMovable(false);
  ToolButtonFoldersAdd = MakeToolButton(ToolBarCommandsFolder, "ToolButtonFoldersAdd", buttonImage(0),
                                        QStringLiteral("Add a folder to the folder processing list..."));
  ToolBarCommandsFolder->addSeparator();
  ToolButtonFoldersRemove =
      MakeToolButton(ToolBarCommandsFolder, "ToolButtonFoldersRemove", buttonImage(1),
                     QStringLiteral("Remove the selected folder from the folder processing list."));
  ToolBarCommandsFolder->addSeparator();
  ToolButtonFoldersClear = MakeToolButton(ToolBarCommandsFolder, "ToolButtonFoldersClear", buttonImage(2),
                                          QStringLiteral("Clear the folder processing list."));
  ToolBarCommandsFolder->addSeparator();
  const int folderBarWidth = ToolBarCommandsFolder->sizeHint().width();
  commandsLayout->Place(ToolBarCommandsFolder, QRect(0, 0, folderBarWidth, 42), akLeft | akTop);

  LabelStatus = new QLabel(QStringLiteral("Ready."), PanelCommandsContainer);
  LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  LabelStatus->setFont(WindowFont(false));
  // Plain text: a status may be a folder path, and a path such as
  // "<b>x</b>" is a name, not markup.
  LabelStatus->setTextFormat(Qt::PlainText);
  const QRect statusDesign(148, 24, 428, 17);
  commandsLayout->Place(LabelStatus, statusDesign, akLeft | akTop | akRight);

  ProgressBar = new QProgressBar(PanelCommandsContainer);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setTextVisible(false);
  ProgressBar->setRange(0, 100);
  commandsLayout->Place(ProgressBar, QRect(240, 5, 243, 16), akTop);

  ToolBarCommandsOptions = new QToolBar(PanelCommandsContainer);
  ToolBarCommandsOptions->setObjectName(QStringLiteral("ToolBarCommandsOptions"));
  ToolBarCommandsOptions->setIconSize(QSize(32, 32));
  ToolBarCommandsOptions->setMovable(false);
  // The toggle for UTF-8 sequences comes first: the bar grows to the left,
  // so the three buttons of old keep their places at the right.
  ToolBarCommandsOptions->addSeparator();
  ToolButtonUtf8 = MakeToolButton(ToolBarCommandsOptions, "ToolButtonUtf8", buttonImage(6),
                                  QStringLiteral("Decode UTF-8 sequences: \"Caf%C3%A9\" becomes \"Caf\u00E9\"."), true);
  ToolBarCommandsOptions->addSeparator();
  ToolButtonRecourse = MakeToolButton(ToolBarCommandsOptions, "ToolButtonRecourse", buttonImage(3),
                                      QStringLiteral("Recourse into subfolders too."), true);
  ToolBarCommandsOptions->addSeparator();
  ToolButtonUnicode = MakeToolButton(
      ToolBarCommandsOptions, "ToolButtonUnicode", buttonImage(4),
      QStringLiteral("Set to disabled if you want to convert \"o\" as \"\u00F6\", \"\u00E1\" as \"a\", etc... "
                     "(without unicode characters)."),
      true);
  ToolBarCommandsOptions->addSeparator();
  ToolButtonModeTest =
      MakeToolButton(ToolBarCommandsOptions, "ToolButtonModeTest", buttonImage(5),
                     QStringLiteral("Only look up URL encoded file names. No change is made to the filenames."), true);
  ToolButtonRecourse->setChecked(true);
  const int optionsBarWidth = ToolBarCommandsOptions->sizeHint().width();
  commandsLayout->Place(ToolBarCommandsOptions, QRect(commandsDesign.width() - optionsBarWidth, 0, optionsBarWidth, 42),
                        akTop | akRight);
  // With four toggles the bar reaches over the right end of the status
  // label, and at the narrowest widths over the progress bar's design place.
  // Both keep their places: the label's text ends where the bar starts (the
  // two move alike with the width), and the progress bar ends before the bar
  // rather than showing part of its progress.
  const int optionsBarDesignLeft = commandsDesign.width() - optionsBarWidth;
  LabelStatus->setContentsMargins(0, 0, std::max(0, statusDesign.x() + statusDesign.width() - optionsBarDesignLeft), 0);
  commandsLayout->KeepLeftOf(ProgressBar, ToolBarCommandsOptions, 5);

  // The views: folder list over the log, with a splitter between them.
  PanelContainer = new QWidget(GroupBoxContainer);
  PanelContainer->setObjectName(QStringLiteral("PanelContainer"));
  const QSize viewsDesign(725, 354);
  boxLayout->Place(PanelContainer, QRect(QPoint(8, 64), viewsDesign), akLeft | akTop | akRight | akBottom);
  Splitter = new QSplitter(Qt::Vertical, PanelContainer);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setHandleWidth(3);
  Splitter->setChildrenCollapsible(false);
  Splitter->setOpaqueResize(true);
  auto *viewsLayout = new TAnchorLayout(PanelContainer, viewsDesign);
  PanelContainer->resize(viewsDesign);
  viewsLayout->Place(Splitter, QRect(QPoint(0, 0), viewsDesign), akLeft | akTop | akRight | akBottom);

  Folders = MakeView(Splitter, "Folders");
  Folders->setMinimumHeight(FolderViewMinimumHeight);
  FolderModel_ = new TFolderListModel({QString::fromStdU16String(std::u16string(kestrin::FolderColumnTitle))}, this);
  FolderModel_->OnGetText = &TFormMain::FoldersGetText;
  FolderModel_->OnGetImageIndex = &TFormMain::MyTreeGetImageIndex;
  FolderModel_->OnFreeNode = &TFormMain::MyTreeFreeNode;
  FolderModel_->Images = [this](int index) { return SystemIcons_.Icon(index); };
  Folders->setModel(FolderModel_);
  // The single column is always as wide as the view: a fixed start width
  // would stay a floor and bring a horizontal scroll bar at narrow widths.
  Folders->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  Folders->installEventFilter(this);

  VirtualStringTreeLog = MakeView(Splitter, "VirtualStringTreeLog");
  VirtualStringTreeLog->setMinimumHeight(LogViewMinimumHeight);
  QStringList logColumns;
  for (const std::u16string_view title : kestrin::LogColumnTitles)
    logColumns << QString::fromStdU16String(std::u16string(title));
  LogModel_ = new TLogModel(logColumns, this);
  LogModel_->OnGetText = &TFormMain::VirtualStringTreeLogGetText;
  LogModel_->OnGetImageIndex = &TFormMain::VirtualStringTreeLogGetImageIndex;
  LogModel_->OnFreeNode = &TFormMain::VirtualStringTreeLogFreeNode;
  LogModel_->Images = [this](int index) {
    return index >= 0 && static_cast<size_t>(index) < ImageListLog_.size() ? ImageListLog_[index] : QIcon();
  };
  VirtualStringTreeLog->setModel(LogModel_);
  QHeaderView *logHeader = VirtualStringTreeLog->header();
  logHeader->setStretchLastSection(false);
  logHeader->setSectionsMovable(true);
  logHeader->setSectionResizeMode(QHeaderView::Interactive);
  for (int column = 0; column < 3; ++column) logHeader->resizeSection(column, kestrin::LogColumnWidths[column]);
  VirtualStringTreeLog->viewport()->installEventFilter(this);

  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);
  Splitter->setSizes({FolderViewDesignHeight, viewsDesign.height() - FolderViewDesignHeight - 3});

  PopupMenuFolders = new QMenu(this);
  PopupMenuFolders->setObjectName(QStringLiteral("PopupMenuFolders"));
  PopupMenuFolders->addAction(QStringLiteral("Remove This Folder"), this, &TFormMain::ButtonRemoveFolderClick)
      ->setObjectName(QStringLiteral("RemoveThisFolder1"));
  PopupMenuFolders->addSeparator();
  PopupMenuFolders->addAction(QStringLiteral("Clear The List"), this, &TFormMain::CleartheList1Click)
      ->setObjectName(QStringLiteral("CleartheList1"));
  connect(Folders, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenuFolders->popup(Folders->viewport()->mapToGlobal(at)); });

  PopupMenuLog = new QMenu(this);
  PopupMenuLog->setObjectName(QStringLiteral("PopupMenuLog"));
  PopupMenuLog->addAction(QStringLiteral("Undo/Do This Rename"), this, &TFormMain::Undothisrename1Click)
      ->setObjectName(QStringLiteral("Undothisrename1"));
  QAction *undoAll = PopupMenuLog->addAction(QString::fromUtf16(kestrin::UndoAllCaption.data(),
                                                                 kestrin::UndoAllCaption.size()),
                                             this, &TFormMain::UndoAll1Click);
  undoAll->setObjectName(QStringLiteral("UndoAll1"));
  undoAll->setEnabled(false);  // until a run log is loaded
  PopupMenuLog->addSeparator();
  PopupMenuLog->addAction(QStringLiteral("Clear The Log"), this, &TFormMain::ClearClick)
      ->setObjectName(QStringLiteral("Clear"));
  connect(VirtualStringTreeLog, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    PopupMenuLog->popup(VirtualStringTreeLog->viewport()->mapToGlobal(at));
  });

  // The run buttons keep their distance to the lower right corner.
  ButtonProcess = MakeButton(GroupBoxContainer, "ButtonProcess", QStringLiteral("Start"),
                             QStringLiteral("Process the files in the folders listed!"));
  ButtonStop = MakeButton(GroupBoxContainer, "ButtonStop", QStringLiteral("Stop"),
                          QStringLiteral("Stop the current process!"));
  ButtonClose = MakeButton(GroupBoxContainer, "ButtonClose", QStringLiteral("Exit"),
                           QStringLiteral("Exit application."));
  ButtonStop->setEnabled(false);
  boxLayout->Place(ButtonProcess, QRect(496, 422, 75, 25), akRight | akBottom);
  boxLayout->Place(ButtonStop, QRect(577, 422, 75, 25), akRight | akBottom);
  boxLayout->Place(ButtonClose, QRect(658, 422, 75, 25), akRight | akBottom);
  connect(ButtonProcess, &QPushButton::clicked, this, &TFormMain::ButtonProcessClick);
  connect(ButtonStop, &QPushButton::clicked, this, &TFormMain::ButtonStopClick);
  connect(ButtonClose, &QPushButton::clicked, this, &TFormMain::ButtonCloseClick);
  connect(ToolButtonFoldersAdd, &QToolButton::clicked, this, &TFormMain::ButtonAddDirClick);
  connect(ToolButtonFoldersRemove, &QToolButton::clicked, this, &TFormMain::ButtonRemoveFolderClick);
  connect(ToolButtonFoldersClear, &QToolButton::clicked, this, &TFormMain::CleartheList1Click);

  QStatusBar *bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setFixedHeight(StatusBarHeight);
  bar->setFont(WindowFont(false));
  StatusBarPanel0 = new QLabel(bar);
  StatusBarPanel0->setObjectName(QStringLiteral("StatusBarPanel0"));
  bar->addWidget(StatusBarPanel0);

  // The picker of the add-folder button: the folder kind, with this
  // program's identity for the dialog library.
  VantrelDialog = new TVantrelDialog(this);
  VantrelDialog->setObjectName(QStringLiteral("VantrelDialog"));
  VantrelDialog->DialogType = vdtFolderDialog;
  VantrelDialog->SetFilterIndex(0);
  VantrelDialog->Options = 0;
  VantrelDialog->OptionsEx = 0;
  VantrelDialog->MaxFiles = 10;
  VantrelDialog->SetDialogGUID(QStringLiteral("{A27B069B-E607-4E52-8013-6134F3EB3EC4}"));

  FormAbout = new TFormAbout(this);
  FormAbout->setObjectName(QStringLiteral("FormAbout"));
  ConfigureAbout(*FormAbout);
  FormAbout->OnDecline = [this](QObject *sender) { FormAboutDecline(sender); };
}

void TFormMain::FormCreate() {
  for (const char *name : {"_OK", "_WARNING", "_X"}) {
    const QIcon icon = LoadResourceIcon(QString::fromLatin1(name));
    if (icon.isNull()) break;  // a missing icon ends the list
    ImageListLog_.push_back(icon);
  }
  StatusBarPanel0->setText(
      QString::fromStdU16String(kestrin::DescriptionAndVersion(QCoreApplication::applicationFilePath().toStdU16String())));
  ProgressBar->setValue(0);
}

void TFormMain::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TFormMain::FormResize() { StatusBarPanel0->setFixedWidth(std::max(0, statusBar()->width() - StatusPanelShortfall)); }

bool TFormMain::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Folders && event->type() == QEvent::KeyPress) {
    if (FoldersKeyDown(static_cast<QKeyEvent *>(event)->key())) return true;
  }
  if (VirtualStringTreeLog && watched == VirtualStringTreeLog->viewport() && event->type() == QEvent::Resize) {
    // The first column takes up every change of the view's width.
    const int width = VirtualStringTreeLog->viewport()->width();
    if (LogViewWidth_ >= 0 && width != LogViewWidth_) {
      QHeaderView *header = VirtualStringTreeLog->header();
      header->resizeSection(0, std::max(header->minimumSectionSize(), header->sectionSize(0) + width - LogViewWidth_));
    }
    LogViewWidth_ = width;
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Folder list ---------------------------------------------------------

bool TFormMain::AddFolder(const QString &path) {
  if (kestrin::FolderPathFault(path.toStdU16String()) != kestrin::TFolderPathFault::None) return false;
  for (const TFolderRecord &record : FolderModel_->Records())
    if (record.Path == path) return true;
  TFolderRecord record;
  record.Path = path;
  record.IconIndex = SystemIcons_.IconIndexOf(QString::fromStdU16String(kestrin::IconQueryPath(path.toStdU16String())));
  FolderModel_->Append(std::move(record));
  return true;
}

QString TFormMain::FoldersGetText(const TFolderRecord &record, int) { return record.Path; }

int TFormMain::MyTreeGetImageIndex(const TFolderRecord &record, int column) {
  return column == 0 ? record.IconIndex : -1;
}

void TFormMain::MyTreeFreeNode(TFolderRecord &record) { record.Path = QString(); }

std::vector<int> TFormMain::SelectedRows(QTreeView *view) const {
  std::vector<int> rows;
  for (const QModelIndex &index : view->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TFormMain::ButtonAddDirClick() {
  if (!VantrelDialog->Execute()) return;
  const QString path = VantrelDialog->Path();
  // A name typed without a folder part leaves the path empty: the message
  // names what was typed.
  const QString chosen = path.isEmpty() ? VantrelDialog->FileName : path;
  const kestrin::TFolderPathFault fault = kestrin::FolderPathFault(chosen.toStdU16String());
  if (fault == kestrin::TFolderPathFault::None) {
    AddFolder(path);
  } else if (!chosen.isEmpty()) {
    ShowStandardError(QString::fromStdU16String(kestrin::FolderRefusedMessage(chosen.toStdU16String(), fault)));
  }
}

void TFormMain::ButtonRemoveFolderClick() { FolderModel_->DeleteRows(SelectedRows(Folders)); }

void TFormMain::CleartheList1Click() { FolderModel_->Clear(); }

bool TFormMain::FoldersKeyDown(int key) {
  if (key != Qt::Key_Delete) return false;
  ButtonRemoveFolderClick();
  return true;
}

// --- Log view -------------------------------------------------------------

QString TFormMain::VirtualStringTreeLogGetText(const kestrin::TLogRecord &record, int column) {
  return QString::fromStdU16String(kestrin::LogColumnText(record, column));
}

int TFormMain::VirtualStringTreeLogGetImageIndex(const kestrin::TLogRecord &record, int column) {
  return kestrin::LogColumnImage(record, column);
}

void TFormMain::VirtualStringTreeLogFreeNode(kestrin::TLogRecord &record) { record = kestrin::TLogRecord(); }

void TFormMain::Undothisrename1Click() {
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const std::vector<int> rows = SelectedRows(VirtualStringTreeLog);
  if (rows.empty()) {
    QApplication::restoreOverrideCursor();
    return;
  }
  const int row = rows.front();  // the first selected line in display order
  const kestrin::TLogCommandOutcome outcome = kestrin::UndoDoThisRename(Engine_, LogModel_->Record(row));
  LogModel_->LineChanged(row);
  QApplication::restoreOverrideCursor();
  if (outcome.DuplicateName) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QString::fromStdU16String(*outcome.DuplicateName),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("DuplicateNameDialog"));
    box.exec();
  } else if (outcome.StandardError) {
    ShowStandardError(QString::fromStdU16String(*outcome.StandardError));
  }
}

void TFormMain::ClearClick() {
  // Lines a running walk found before the click go too, and the loaded run.
  DiscardPendingLog();
  LogModel_->Clear();
  LoadedRun_.Forget();
  if (auto *undoAll = PopupMenuLog->findChild<QAction *>(QStringLiteral("UndoAll1"))) undoAll->setEnabled(false);
}

void TFormMain::UndoAll1Click() {
  if (!LoadedRun_.HasRun() || Running()) return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const kestrin::TUndoAllPlan plan = LoadedRun_.Plan();
  QApplication::restoreOverrideCursor();
  if (plan.Error) {
    ShowStandardError(QString::fromStdU16String(*plan.Error));
    return;
  }
  QMessageBox ask(QMessageBox::Question, QStringLiteral("Undo All"), QString::fromStdU16String(plan.Text),
                  QMessageBox::Yes | QMessageBox::No, this);
  ask.setObjectName(QStringLiteral("UndoAllDialog"));
  ask.setDefaultButton(QMessageBox::No);
  ask.exec();
  if (ask.clickedButton() == ask.button(QMessageBox::No)) return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  kestrin::TUndoAllOutcome outcome = LoadedRun_.CarryOut(Engine_.LogFolder());
  AddLogLines(outcome.Lines);
  ShowStatus(outcome.Status);
  QApplication::restoreOverrideCursor();
  if (outcome.Error) ShowStandardError(QString::fromStdU16String(*outcome.Error));
}

void TFormMain::OpenRunLog1Click() {
  QFileDialog dialog(this, QStringLiteral("Open Run Log"), QString::fromStdU16String(Engine_.LogFolder()),
                     QStringLiteral("Run logs (*.log);;All files (*)"));
  dialog.setObjectName(QStringLiteral("OpenRunLogDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenRunLog(dialog.selectedFiles().front());
}

bool TFormMain::OpenRunLog(const QString &path) {
  std::vector<kestrin::TLogRecord> records;
  if (const std::optional<std::u16string> error = kestrin::LoadRunLogRecords(path.toStdU16String(), records)) {
    ShowStandardError(QString::fromStdU16String(*error));
    return false;
  }
  // During a run the lines join the run's own, in the order they come.
  AddLogLines(records);
  LoadedRun_.Loaded(path.toStdU16String());
  if (auto *undoAll = PopupMenuLog->findChild<QAction *>(QStringLiteral("UndoAll1"))) undoAll->setEnabled(true);
  return true;
}

// --- Commands -------------------------------------------------------------

void TFormMain::ButtonCloseClick() { close(); }

void TFormMain::About1Click() { FormAbout->ShowAbout(false); }

void TFormMain::FormAboutDecline(QObject *) { QCoreApplication::quit(); }

void TFormMain::ShowStandardError(const QString &text) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("StandardErrorBox"));
  box.exec();
}
