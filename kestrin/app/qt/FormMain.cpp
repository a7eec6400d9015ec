/*
 * Builds the main window in its constructor (menus, anchored controls, the folder and log views,
 * run buttons, folder picker and About component) and connects each command to a handler. Folders
 * go into FolderList_, which TFolderListModel mirrors into the folder view; log lines live in
 * LogModel_, whose text, icons and tips come from kestrin functions. LoadedRun_ holds a run log
 * opened for Undo All, and the UndoAll1 action, found by object name, is enabled by OpenRunLog and
 * disabled by ClearClick. Closing or declining while a run goes on is decided by CloseDuringRun_.
 */
#include "FormMain.h"

#include <iterator>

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
#include "WindowDesign.h"
#include "log/run_log_reader.h"

namespace {

namespace Design = kestrin::MainWindowDesign;

// Copies the given count of UTF-16 units, so the view needs no terminating null.
QString Text(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

QRect Rect(const kestrin::TDesignRect &rect) { return QRect(rect.Left, rect.Top, rect.Width, rect.Height); }

QFont WindowFont(bool bold) {
  QFont font(Text(Design::FontName));
  font.setPixelSize(Design::FontPixels);
  font.setBold(bold);
  return font;
}

// Checkable option buttons start pressed when their design says Down; the hint stays up for
// HintHidePause.
QToolButton *MakeToolButton(QToolBar *bar, const Design::TToolButton &design, const QIcon &icon, bool checkable) {
  auto *button = new QToolButton(bar);
  button->setObjectName(Text(design.Name));
  button->setIcon(icon);
  button->setIconSize(QSize(Design::ToolIconSize, Design::ToolIconSize));
  button->setFixedSize(Design::ToolButtonWidth, Design::ToolButtonHeight);
  button->setAutoRaise(true);
  button->setCheckable(checkable);
  button->setChecked(design.Down);
  button->setToolTip(Text(design.Hint));
  button->setToolTipDuration(Design::HintHidePause);
  bar->addWidget(button);
  return button;
}

QPushButton *MakeButton(QWidget *parent, const Design::TPushButton &design) {
  auto *button = new QPushButton(Text(design.Caption), parent);
  button->setObjectName(Text(design.Name));
  button->setFont(WindowFont(false));
  button->setToolTip(Text(design.Hint));
  button->setToolTipDuration(Design::HintHidePause);
  return button;
}

// Both views are flat, row-selecting lists with extended selection and no editing; their context
// menus come through customContextMenuRequested.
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

// An empty settings path falls back to DefaultSettingsFile. The folder list asks the system icon
// cache for each path's icon, and CloseDuringRun_ gets four callbacks: whether a run is going, ask
// it to stop, close this form, and end the program through OnApplicationEnd when set, else by
// quitting the event loop.
TFormMain::TFormMain(TKestrinPaths paths, QWidget *parent)
    : QMainWindow(parent),
      TWindowRunHost(Engine_, FolderList_),
      Session_(paths.SettingsFile.empty() ? DefaultSettingsFile().toStdU16String() : paths.SettingsFile),
      Engine_(paths.LogFolder),
      FolderList_([this](std::u16string_view path) { return SystemIcons_.IconIndexOf(Text(path)); }),
      CloseDuringRun_({[this] { return Running(); }, [this] { RequestStop(); }, [this] { FormClose(); },
                       [this] {
                         if (OnApplicationEnd) OnApplicationEnd();
                         else QCoreApplication::quit();
                       }}) {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(Text(Design::Caption));
  setWindowIcon(LoadResourceIcon(QStringLiteral("kestrin")));
  setFont(WindowFont(true));
  CreateMenus();
  CreateControls();
  SetUpKeyboard();
  // FormCreate comes after CreateControls because it writes to the status panel and progress bar
  // they create.
  FormCreate();
  move(Design::Left, Design::Top);
  // The menu bar's height is added so the area below it keeps the design client height.
  resize(Design::ClientWidth, Design::ClientHeight + menuBar()->sizeHint().height());
  setMinimumSize(Design::MinimumWidth, Design::MinimumHeight);
}

TFormMain::~TFormMain() {
  // FormDestroy: the text log goes with the engine; the lines of both views
  // are released before the window's members go.
  LogModel_->Clear();
  FolderList_.Clear();
}

void TFormMain::CreateMenus() {
  QMenuBar *bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenuFolders"));
  QMenu *file = bar->addMenu(Text(Design::FileMenuCaption));
  file->addAction(Text(Design::OpenRunLogCaption), this, &TFormMain::OpenRunLog1Click)
      ->setObjectName(QStringLiteral("OpenRunLog1"));
  file->addSeparator();
  QAction *exit = file->addAction(Text(Design::ExitCaption), this, &TFormMain::ButtonCloseClick);
  exit->setObjectName(QStringLiteral("Exit1"));
  QMenu *help = bar->addMenu(Text(Design::HelpMenuCaption));
  QAction *about = help->addAction(Text(Design::AboutCaption), this, &TFormMain::About1Click);
  about->setObjectName(QStringLiteral("About1"));
}

void TFormMain::CreateControls() {
  GroupBoxContainer = new QGroupBox(Text(Design::GroupBoxCaption), this);
  GroupBoxContainer->setObjectName(QStringLiteral("GroupBoxContainer"));
  // Fusion draws a group box's frame so faintly that the caption reads as a
  // stray bold label. The box alone (a widget's style does not pass to its
  // children) takes the classic etched frame with the caption on its line.
  if (style()->name() == QStringLiteral("fusion")) {
    // Created once per process and parented to the application object, so every window shares it
    // and it lives as long as the application; if the factory lacks the style, the box keeps the
    // current one.
    static QStyle *const framed = [] {
      QStyle *classic = QStyleFactory::create(QStringLiteral("Windows"));
      if (classic) classic->setParent(QApplication::instance());
      return classic;
    }();
    if (framed) GroupBoxContainer->setStyle(framed);
  }
  setCentralWidget(GroupBoxContainer);
  const QSize boxDesign(Design::GroupBoxWidth, Design::GroupBoxHeight);
  // Each container gets its own anchor layout; resizing the box to its design size before any
  // Place means the first layout sees no growth.
  auto *boxLayout = new TAnchorLayout(GroupBoxContainer, boxDesign);
  GroupBoxContainer->resize(boxDesign);

  // The command panel: folder tool bar, status, progress, option tool bar.
  PanelCommandsContainer = new QWidget(GroupBoxContainer);
  PanelCommandsContainer->setObjectName(QStringLiteral("PanelCommandsContainer"));
  const QSize commandsDesign(Design::CommandsPanel.Width, Design::CommandsPanel.Height);
  PanelCommandsContainer->resize(commandsDesign);
  auto *commandsLayout = new TAnchorLayout(PanelCommandsContainer, commandsDesign);
  boxLayout->Place(PanelCommandsContainer, Rect(Design::CommandsPanel), akLeft | akTop | akRight);

  for (const std::u16string_view name : Design::ToolButtonIcons) {
    const QIcon icon = LoadResourceIcon(Text(name));
    if (icon.isNull()) break;  // a missing icon ends the list
    ImageListButtons_.push_back(icon);
  }
  const auto buttonImage = [this](size_t index) {
    // Buttons whose image index lies past the loaded icons get an empty icon.
    return index < ImageListButtons_.size() ? ImageListButtons_[index] : QIcon();
  };

  ToolBarCommandsFolder = new QToolBar(PanelCommandsContainer);
  ToolBarCommandsFolder->setObjectName(QStringLiteral("ToolBarCommandsFolder"));
  ToolBarCommandsFolder->setIconSize(QSize(Design::ToolIconSize, Design::ToolIconSize));
  ToolBarCommandsFolder->setMovable(false);
  QToolButton *folderButtons[std::size(Design::FolderButtons)] = {};
  for (size_t n = 0; n < std::size(Design::FolderButtons); ++n) {
    const Design::TToolButton &design = Design::FolderButtons[n];
    // A separator follows each folder button.
    folderButtons[n] = MakeToolButton(ToolBarCommandsFolder, design, buttonImage(size_t(design.Image)), false);
    ToolBarCommandsFolder->addSeparator();
  }
  // The first three design entries are taken as add, remove and clear.
  ToolButtonFoldersAdd = folderButtons[0];
  ToolButtonFoldersRemove = folderButtons[1];
  ToolButtonFoldersClear = folderButtons[2];
  const int folderBarWidth = ToolBarCommandsFolder->sizeHint().width();
  // Anchored left and top only, the folder bar keeps its natural width and place.
  commandsLayout->Place(ToolBarCommandsFolder, QRect(0, 0, folderBarWidth, Design::ToolBarHeight), akLeft | akTop);

  LabelStatus = new QLabel(Text(Design::StatusReady), PanelCommandsContainer);
  LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  LabelStatus->setFont(WindowFont(false));
  // Plain text: a status may be a folder path, and a path such as
  // "<b>x</b>" is a name, not markup.
  LabelStatus->setTextFormat(Qt::PlainText);
  const QRect statusDesign = Rect(Design::StatusLabel);
  commandsLayout->Place(LabelStatus, statusDesign, akLeft | akTop | akRight);

  ProgressBar = new QProgressBar(PanelCommandsContainer);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setTextVisible(false);
  ProgressBar->setRange(0, 100);
  // Anchored to neither side horizontally, the progress bar moves by half of any width change: 100
  // pixels wider moves it 50 to the right.
  commandsLayout->Place(ProgressBar, Rect(Design::ProgressBar), akTop);

  ToolBarCommandsOptions = new QToolBar(PanelCommandsContainer);
  ToolBarCommandsOptions->setObjectName(QStringLiteral("ToolBarCommandsOptions"));
  ToolBarCommandsOptions->setIconSize(QSize(Design::ToolIconSize, Design::ToolIconSize));
  ToolBarCommandsOptions->setMovable(false);
  QToolButton *optionButtons[std::size(Design::OptionButtons)] = {};
  for (size_t n = 0; n < std::size(Design::OptionButtons); ++n) {
    const Design::TToolButton &design = Design::OptionButtons[n];
    // Here the separator comes before each button, so the bar's first item is a separator.
    ToolBarCommandsOptions->addSeparator();
    optionButtons[n] = MakeToolButton(ToolBarCommandsOptions, design, buttonImage(size_t(design.Image)), true);
  }
  ToolButtonUtf8 = optionButtons[Design::obUtf8];
  ToolButtonRecourse = optionButtons[Design::obRecourse];
  ToolButtonUnicode = optionButtons[Design::obUnicode];
  ToolButtonModeTest = optionButtons[Design::obModeTest];
  const int optionsBarWidth = ToolBarCommandsOptions->sizeHint().width();
  // Placed flush with the panel's design right edge and anchored right, the options bar follows
  // the right edge at its natural width.
  commandsLayout->Place(ToolBarCommandsOptions,
                        QRect(commandsDesign.width() - optionsBarWidth, 0, optionsBarWidth, Design::ToolBarHeight),
                        akTop | akRight);
  // With four toggles the bar reaches over the right end of the status
  // label, and at the narrowest widths over the progress bar's design place.
  // Both keep their places: the label's text ends where the bar starts (the
  // two move alike with the width), and the progress bar ends before the bar
  // rather than showing part of its progress.
  const int optionsBarDesignLeft = commandsDesign.width() - optionsBarWidth;
  // The right margin is how far the label's design right end reaches past the bar's design left: a
  // label at x 100 of width 400 and a bar from 420 give a margin of 80, and no overlap gives 0.
  // The label stretches and the bar moves by the same width change, so the overlap stays the same.
  LabelStatus->setContentsMargins(0, 0, std::max(0, statusDesign.x() + statusDesign.width() - optionsBarDesignLeft), 0);
  // Once the options bar is placed, the progress bar is narrowed so it ends 5 pixels before it.
  commandsLayout->KeepLeftOf(ProgressBar, ToolBarCommandsOptions, 5);

  // The views: folder list over the log, with a splitter between them.
  PanelContainer = new QWidget(GroupBoxContainer);
  PanelContainer->setObjectName(QStringLiteral("PanelContainer"));
  const QSize viewsDesign(Design::ViewsPanel.Width, Design::ViewsPanel.Height);
  // The views panel is anchored on all four sides and takes every change of the box's size.
  boxLayout->Place(PanelContainer, Rect(Design::ViewsPanel), akLeft | akTop | akRight | akBottom);
  Splitter = new QSplitter(Qt::Vertical, PanelContainer);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setHandleWidth(Design::SplitterHeight);
  Splitter->setChildrenCollapsible(false);
  Splitter->setOpaqueResize(true);
  auto *viewsLayout = new TAnchorLayout(PanelContainer, viewsDesign);
  // Resized to its design size before the splitter is placed, so the inner layout also starts from
  // no growth.
  PanelContainer->resize(viewsDesign);
  viewsLayout->Place(Splitter, QRect(QPoint(0, 0), viewsDesign), akLeft | akTop | akRight | akBottom);

  Folders = MakeView(Splitter, "Folders");
  Folders->setMinimumHeight(Design::FolderViewMinimumHeight);
  FolderModel_ = new TFolderListModel(FolderList_, Text(kestrin::FolderColumnTitle), this);
  // The text and icon callbacks are static members; the icons come from the system icon cache by
  // index.
  FolderModel_->OnGetText = &TFormMain::FoldersGetText;
  FolderModel_->OnGetImageIndex = &TFormMain::MyTreeGetImageIndex;
  FolderModel_->Images = [this](int index) { return SystemIcons_.Icon(index); };
  Folders->setModel(FolderModel_);
  // The single column is always as wide as the view: a fixed start width
  // would stay a floor and bring a horizontal scroll bar at narrow widths.
  Folders->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // Key presses on the folder view reach eventFilter and FoldersKeyDown.
  Folders->installEventFilter(this);

  VirtualStringTreeLog = MakeView(Splitter, "VirtualStringTreeLog");
  VirtualStringTreeLog->setMinimumHeight(Design::LogViewMinimumHeight);
  QStringList logColumns;
  for (const std::u16string_view title : kestrin::LogColumnTitles) logColumns << Text(title);
  LogModel_ = new TLogModel(logColumns, this);
  LogModel_->OnGetText = &TFormMain::VirtualStringTreeLogGetText;
  LogModel_->OnGetImageIndex = &TFormMain::VirtualStringTreeLogGetImageIndex;
  // Each log line's tooltip comes from LogLineTip, whatever column is hovered.
  LogModel_->OnGetHint = [](const kestrin::TLogRecord &record, int) {
    return QString::fromStdU16String(kestrin::LogLineTip(record));
  };
  LogModel_->OnFreeNode = &TFormMain::VirtualStringTreeLogFreeNode;
  LogModel_->Images = [this](int index) {
    // Out-of-range or negative indexes give an empty icon, so no decoration.
    return index >= 0 && static_cast<size_t>(index) < ImageListLog_.size() ? ImageListLog_[index] : QIcon();
  };
  VirtualStringTreeLog->setModel(LogModel_);
  QHeaderView *logHeader = VirtualStringTreeLog->header();
  logHeader->setStretchLastSection(false);
  logHeader->setSectionsMovable(true);
  logHeader->setSectionResizeMode(QHeaderView::Interactive);
  // Only the first three columns get design widths, from LogColumnWidths; the rest keep the
  // header's default.
  for (int column = 0; column < 3; ++column) logHeader->resizeSection(column, kestrin::LogColumnWidths[column]);
  // The viewport's resizes reach eventFilter, which gives every width change to the first column.
  VirtualStringTreeLog->viewport()->installEventFilter(this);

  // The folder view keeps its height when the splitter grows; the log view takes the difference.
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);
  // The log view starts with what is left after the folder view's design height and the handle.
  Splitter->setSizes(
      {Design::FolderViewHeight, viewsDesign.height() - Design::FolderViewHeight - Design::SplitterHeight});

  PopupMenuFolders = new QMenu(this);
  PopupMenuFolders->setObjectName(QStringLiteral("PopupMenuFolders"));
  PopupMenuFolders->addAction(Text(Design::RemoveThisFolderMenuCaption), this, &TFormMain::ButtonRemoveFolderClick)
      ->setObjectName(QStringLiteral("RemoveThisFolder1"));
  PopupMenuFolders->addSeparator();
  PopupMenuFolders->addAction(Text(Design::ClearTheListMenuCaption), this, &TFormMain::CleartheList1Click)
      ->setObjectName(QStringLiteral("CleartheList1"));
  // The request's point is in viewport coordinates, so it is mapped from the viewport to place the
  // menu.
  connect(Folders, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenuFolders->popup(Folders->viewport()->mapToGlobal(at)); });

  PopupMenuLog = new QMenu(this);
  PopupMenuLog->setObjectName(QStringLiteral("PopupMenuLog"));
  PopupMenuLog->addAction(Text(Design::UndoDoThisRenameMenuCaption), this, &TFormMain::Undothisrename1Click)
      ->setObjectName(QStringLiteral("Undothisrename1"));
  QAction *undoAll = PopupMenuLog->addAction(Text(Design::UndoAllMenuCaption), this, &TFormMain::UndoAll1Click);
  // The action is found later by this object name to enable or disable it.
  undoAll->setObjectName(QStringLiteral("UndoAll1"));
  undoAll->setEnabled(false);  // until a run log is loaded
  PopupMenuLog->addSeparator();
  PopupMenuLog->addAction(Text(Design::ClearTheLogMenuCaption), this, &TFormMain::ClearClick)
      ->setObjectName(QStringLiteral("Clear"));
  connect(VirtualStringTreeLog, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    PopupMenuLog->popup(VirtualStringTreeLog->viewport()->mapToGlobal(at));
  });

  // The run buttons keep their distance to the lower right corner.
  QPushButton *pushButtons[std::size(Design::PushButtons)] = {};
  for (size_t n = 0; n < std::size(Design::PushButtons); ++n) {
    const Design::TPushButton &design = Design::PushButtons[n];
    pushButtons[n] = MakeButton(GroupBoxContainer, design);
    boxLayout->Place(pushButtons[n],
                     QRect(design.Left, Design::PushButtonTop, Design::PushButtonWidth, Design::PushButtonHeight),
                     akRight | akBottom);
  }
  ButtonProcess = pushButtons[Design::pbProcess];
  ButtonStop = pushButtons[Design::pbStop];
  ButtonClose = pushButtons[Design::pbClose];
  ButtonStop->setEnabled(false);
  connect(ButtonProcess, &QPushButton::clicked, this, &TFormMain::ButtonProcessClick);
  connect(ButtonStop, &QPushButton::clicked, this, &TFormMain::ButtonStopClick);
  connect(ButtonClose, &QPushButton::clicked, this, &TFormMain::ButtonCloseClick);
  connect(ToolButtonFoldersAdd, &QToolButton::clicked, this, &TFormMain::ButtonAddDirClick);
  connect(ToolButtonFoldersRemove, &QToolButton::clicked, this, &TFormMain::ButtonRemoveFolderClick);
  connect(ToolButtonFoldersClear, &QToolButton::clicked, this, &TFormMain::CleartheList1Click);

  QStatusBar *bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setFixedHeight(Design::StatusBarHeight);
  bar->setFont(WindowFont(false));
  StatusBarPanel0 = new QLabel(bar);
  StatusBarPanel0->setObjectName(QStringLiteral("StatusBarPanel0"));
  bar->addWidget(StatusBarPanel0);

  // The picker of the add-folder button: the folder kind, with this
  // program's identity for the dialog library.
  VantrelDialog = new TVantrelDialog(this);
  VantrelDialog->setObjectName(QStringLiteral("VantrelDialog"));
  // A folder picker; its options are cleared, and the filter index, file count and GUID come from
  // the design.
  VantrelDialog->DialogType = vdtFolderDialog;
  VantrelDialog->SetFilterIndex(Design::PickerFilterIndex);
  VantrelDialog->Options = 0;
  VantrelDialog->OptionsEx = 0;
  VantrelDialog->MaxFiles = Design::PickerMaxFiles;
  VantrelDialog->SetDialogGUID(Design::PickerGUID);

  FormAbout = new TFormAbout(this);
  FormAbout->setObjectName(QStringLiteral("FormAbout"));
  ConfigureAbout(*FormAbout);
  // Declining the About box goes to CloseDuringRun_.
  FormAbout->OnDecline = [this](QObject *sender) { FormAboutDecline(sender); };
}

void TFormMain::FormCreate() {
  // Like the button icons, log icons stop at the first one that fails to load.
  for (const std::u16string_view name : Design::LogIcons) {
    const QIcon icon = LoadResourceIcon(Text(name));
    if (icon.isNull()) break;  // a missing icon ends the list
    ImageListLog_.push_back(icon);
  }
  // The panel shows the program file's description and version.
  StatusBarPanel0->setText(
      QString::fromStdU16String(kestrin::DescriptionAndVersion(QCoreApplication::applicationFilePath().toStdU16String())));
  ProgressBar->setValue(0);
}

void TFormMain::resizeEvent(QResizeEvent *event) {
  // The base handler runs first, so the status bar already has its new width.
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TFormMain::FormResize() {
  // The panel stays StatusPanelShortfall pixels narrower than the bar, never below 0: a 600-pixel
  // bar with a shortfall of 20 gives 580.
  StatusBarPanel0->setFixedWidth(std::max(0, statusBar()->width() - Design::StatusPanelShortfall));
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event) {
  // When ToolBarKey reports true the event is consumed and goes no further.
  if (ToolBarKey(watched, event)) return true;
  if (watched == Folders && event->type() == QEvent::KeyPress) {
    // Delete removes the selected folders and is consumed; other keys go on to the view.
    if (FoldersKeyDown(static_cast<QKeyEvent *>(event)->key())) return true;
  }
  if (VirtualStringTreeLog && watched == VirtualStringTreeLog->viewport() && event->type() == QEvent::Resize) {
    // The first column takes up every change of the view's width.
    const int width = VirtualStringTreeLog->viewport()->width();
    // While LogViewWidth_ is negative the resize only records the width. After that, column 0
    // changes by the same amount as the viewport, floored at the header's minimum: a viewport
    // going from 600 to 650 takes the column from 200 to 250.
    if (LogViewWidth_ >= 0 && width != LogViewWidth_) {
      QHeaderView *header = VirtualStringTreeLog->header();
      header->resizeSection(0, std::max(header->minimumSectionSize(), header->sectionSize(0) + width - LogViewWidth_));
    }
    LogViewWidth_ = width;
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Folder list ---------------------------------------------------------

bool TFormMain::AddFolder(const QString &path) { return FolderList_.Add(path.toStdU16String()); }

QString TFormMain::FoldersGetText(const TFolderRecord &record, int) { return Text(record.Path); }

// Only column 0 has an icon, the record's system icon index; -1 means none.
int TFormMain::MyTreeGetImageIndex(const TFolderRecord &record, int column) {
  return column == 0 ? record.IconIndex : -1;
}

// Row numbers come back sorted ascending, whatever order they were selected in; empty when nothing
// is selected.
std::vector<int> TFormMain::SelectedRows(QTreeView *view) const {
  std::vector<int> rows;
  for (const QModelIndex &index : view->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TFormMain::ButtonAddDirClick() {
  // A cancelled picker does nothing. JudgePickedFolder decides on the picked path and file name:
  // Add adds it, Refuse shows its message, and any other verdict does neither.
  if (!VantrelDialog->Execute()) return;
  const std::u16string path = VantrelDialog->Path().toStdU16String();
  const kestrin::TPickedFolder picked = kestrin::JudgePickedFolder(path, VantrelDialog->FileName.toStdU16String());
  if (picked.Verdict == kestrin::TPickedFolder::Add) FolderList_.Add(path);
  else if (picked.Verdict == kestrin::TPickedFolder::Refuse) ShowStandardError(Text(picked.Message));
}

// All selected rows go in one call, passed in ascending order.
void TFormMain::ButtonRemoveFolderClick() { FolderList_.Remove(SelectedRows(Folders)); }

void TFormMain::CleartheList1Click() { FolderList_.Clear(); }

// Returns true when the key was used, so the filter consumes it.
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

// Freeing a line resets its record to an empty one.
void TFormMain::VirtualStringTreeLogFreeNode(kestrin::TLogRecord &record) { record = kestrin::TLogRecord(); }

void TFormMain::Undothisrename1Click() {
  // The busy cursor is restored on every path before a message box opens.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const std::vector<int> rows = SelectedRows(VirtualStringTreeLog);
  if (rows.empty()) {
    QApplication::restoreOverrideCursor();
    return;
  }
  // Only one line is undone even when several are selected.
  const int row = rows.front();  // the first selected line in display order
  const kestrin::TLogCommandOutcome outcome = kestrin::UndoDoThisRename(Engine_, LogModel_->Record(row));
  // The line is repainted since the undo may have changed its record.
  LogModel_->LineChanged(row);
  QApplication::restoreOverrideCursor();
  // A name clash gets its own titled error box; any other failure gets the standard one.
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
  // With the log cleared and the loaded run forgotten, Undo All is disabled until another run log
  // is opened.
  LogModel_->Clear();
  LoadedRun_.Forget();
  if (auto *undoAll = PopupMenuLog->findChild<QAction *>(QStringLiteral("UndoAll1"))) undoAll->setEnabled(false);
}

void TFormMain::UndoAll1Click() {
  // Without a loaded run, or while a run goes on, nothing happens.
  if (!LoadedRun_.HasRun() || Running()) return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // The plan is worked out first, and an error in it stops before anything is asked.
  const kestrin::TUndoAllPlan plan = LoadedRun_.Plan();
  QApplication::restoreOverrideCursor();
  if (plan.Error) {
    ShowStandardError(QString::fromStdU16String(*plan.Error));
    return;
  }
  QMessageBox ask(QMessageBox::Question, Text(kestrin::UndoAllCaption), Text(plan.Text),
                  QMessageBox::Yes | QMessageBox::No, this);
  ask.setObjectName(QStringLiteral("UndoAllDialog"));
  // No is the default, so pressing Enter does not undo.
  ask.setDefaultButton(QMessageBox::No);
  ask.exec();
  if (ask.clickedButton() == ask.button(QMessageBox::No)) return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // The outcome's lines and status are shown before the cursor is restored, and an error only
  // after it.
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
  // Qt's own dialog is used, and only an existing file can be chosen; the dialog opens in the
  // engine's log folder.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenRunLog(dialog.selectedFiles().front());
}

bool TFormMain::OpenRunLog(const QString &path) {
  std::vector<kestrin::TLogRecord> records;
  // A load error is shown and false returned; neither the log nor the loaded run changes.
  if (const std::optional<std::u16string> error = kestrin::LoadRunLogRecords(path.toStdU16String(), records)) {
    ShowStandardError(QString::fromStdU16String(*error));
    return false;
  }
  // During a run the lines join the run's own, in the order they come.
  AddLogLines(records);
  // This path becomes the run Undo All works on, and the action is enabled.
  LoadedRun_.Loaded(path.toStdU16String());
  if (auto *undoAll = PopupMenuLog->findChild<QAction *>(QStringLiteral("UndoAll1"))) undoAll->setEnabled(true);
  return true;
}

// --- Commands -------------------------------------------------------------

void TFormMain::ButtonCloseClick() { close(); }

// The About box opens in its full variant.
void TFormMain::About1Click() { FormAbout->ShowAbout(false); }

void TFormMain::FormAboutDecline(QObject *) { CloseDuringRun_.Decline(); }

void TFormMain::ShowStandardError(const QString &text) {
  // Error boxes carry the application's display name as title and block until closed.
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("StandardErrorBox"));
  box.exec();
}
