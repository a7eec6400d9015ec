// The main window: layout, folder list, settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "ModalDialogs.h"
#include "WindowFixture.h"

namespace {

using FormMainTest = WindowFixture;

// Collects the listed folder paths in list order, converting each record's UTF-16 path to a
// QString so that whole lists can be compared in one expectation.
QStringList ListedFolders(TFormMain &form) {
  QStringList paths;
  for (const TFolderRecord &record : form.FolderList().Records()) paths << QString::fromStdU16String(record.Path);
  return paths;
}

// Clears any earlier selection, then selects each given row as a whole row through the selection
// model, so that several rows can be selected at once without simulating clicks.
void SelectRows(QTreeView *view, std::initializer_list<int> rows) {
  view->selectionModel()->clearSelection();
  for (int row : rows)
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// With no settings file, the window opens at its design values: place, sizes, the three option
// buttons' states, an empty folder list and an idle status.
TEST_F(FormMainTest, FirstStartShowsTheDesign) {
  TFormMain &form = OpenWindow();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Kestrin"));
  EXPECT_EQ(form.pos(), QPoint(303, 257));
  // The central widget and the 19-pixel status bar together fill the 470-pixel design height.
  EXPECT_EQ(form.centralWidget()->size(), QSize(742, 470 - 19));
  EXPECT_EQ(form.statusBar()->height(), 19);
  EXPECT_EQ(form.minimumSize(), QSize(566, 350));
  EXPECT_EQ(form.Folders->height(), 120);
  EXPECT_TRUE(form.ToolButtonRecourse->isChecked());
  EXPECT_FALSE(form.ToolButtonUnicode->isChecked());
  EXPECT_FALSE(form.ToolButtonModeTest->isChecked());
  EXPECT_EQ(form.FolderList().Count(), 0);
  EXPECT_EQ(form.LabelStatus->text(), QStringLiteral("Ready."));
  EXPECT_EQ(form.ProgressBar->value(), 0);
  EXPECT_TRUE(form.ButtonProcess->isEnabled());
  EXPECT_FALSE(form.ButtonStop->isEnabled());
  EXPECT_EQ(form.StatusBarPanel0->text(), QStringLiteral("Kestrin " KESTRIN_PROJECT_VERSION));
  // Panel 0 takes the status bar's whole width except the last 250 pixels.
  EXPECT_EQ(form.StatusBarPanel0->width(), form.statusBar()->width() - 250);
  EXPECT_EQ(form.GroupBoxContainer->title(), QStringLiteral(" Options: "));

  // Places at design size, in the group box's coordinates.
  EXPECT_EQ(form.PanelCommandsContainer->geometry(), QRect(8, 16, 724, 42));
  EXPECT_EQ(form.LabelStatus->geometry(), QRect(148, 24, 428, 17));
  EXPECT_EQ(form.ProgressBar->geometry(), QRect(240, 5, 243, 16));
  EXPECT_EQ(form.PanelContainer->geometry(), QRect(8, 64, 725, 354));
  EXPECT_EQ(form.ToolBarCommandsFolder->x(), 0);
  // The options bar ends on the last column of the 724-pixel-wide commands panel (0 to 723), so it
  // sits flush with the panel's right edge.
  EXPECT_EQ(form.ToolBarCommandsOptions->geometry().right(), 723);
  for (QPushButton *button : {form.ButtonProcess, form.ButtonStop, form.ButtonClose})
    EXPECT_EQ(button->size(), QSize(75, 25));
  EXPECT_LT(form.ButtonProcess->x(), form.ButtonStop->x());
  EXPECT_LT(form.ButtonStop->x(), form.ButtonClose->x());
  EXPECT_EQ(form.Splitter->handleWidth(), 3);

  QHeaderView *header = form.VirtualStringTreeLog->header();
  const QStringList titles = {QStringLiteral("Folder"), QStringLiteral("Original Filename"),
                              QStringLiteral("New Filename")};
  // Each of the log's three columns carries its caption in the model's horizontal header.
  for (int column = 0; column < 3; ++column)
    EXPECT_EQ(form.Log().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), titles[column]);
  EXPECT_EQ(header->sectionSize(1), 240);
  EXPECT_EQ(header->sectionSize(2), 240);
  EXPECT_TRUE(header->sectionsMovable());
  EXPECT_EQ(form.FolderList().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Folders"));
}

// The " Options: " box draws the frame a group box has around everything in
// it, as plainly as the views inside draw theirs, so that its caption reads
// as the caption of that frame.
TEST_F(FormMainTest, OptionsGroupBoxDrawsItsFrame) {
  // The group box must not be flat, since a flat box draws no frame around its contents.
  TFormMain &form = OpenWindow();
  QGroupBox *box = form.GroupBoxContainer;
  EXPECT_FALSE(box->isFlat());
  const QImage image = box->grab().toImage();
  // The background is sampled mid-width, four pixels above the bottom edge.
  const QColor background = image.pixelColor(box->width() / 2, box->height() - 4);
  // How far a pixel stands out from the background: the view's own frame
  // (its left edge) sets the measure.
  const auto contrast = [&](QPoint at) { return std::abs(image.pixelColor(at).lightness() - background.lightness()); };
  const QRect panel = form.PanelContainer->geometry();
  const int viewFrame = contrast(QPoint(panel.left(), panel.center().y()));
  // The view's frame must itself stand out by more than 20 lightness steps; otherwise a missing
  // box frame would still pass the comparisons below.
  ASSERT_GT(viewFrame, 20);
  // The strongest line along each side, in the margin between the edge and
  // the panels inside.
  const auto line = [&](QPoint from, QPoint step, int steps) {
    int strongest = 0;
    // Walks `steps` pixels from `from`, moving by `step` each time, and keeps the largest contrast
    // met along the way.
    for (QPoint at = from; steps-- > 0; at += step) strongest = std::max(strongest, contrast(at));
    return strongest;
  };
  // Scans the left margin from x = 0 up to, but not including, the panel's left edge.
  EXPECT_GE(line(QPoint(0, panel.center().y()), QPoint(1, 0), panel.left()), viewFrame) << "left";
  // Scans inward from the box's last column across the margin right of the panel, which is width -
  // right - 1 pixels wide.
  EXPECT_GE(line(QPoint(box->width() - 1, panel.center().y()), QPoint(-1, 0), box->width() - panel.right() - 1),
            viewFrame) << "right";
  // Scans four pixels up from the bottom row, just inside the panel's left edge.
  EXPECT_GE(line(QPoint(panel.left() + 2, box->height() - 1), QPoint(0, -1), 4), viewFrame) << "bottom";
}

TEST_F(FormMainTest, ButtonsCarryTheirHintsAndIcons) {
  TFormMain &form = OpenWindow();
  struct Hint {
    QWidget *Widget;
    const char16_t *Text;
  };
  const Hint hints[] = {
      {form.ToolButtonFoldersAdd, u"Add a folder to the folder processing list..."},
      {form.ToolButtonFoldersRemove, u"Remove the selected folder from the folder processing list."},
      {form.ToolButtonFoldersClear, u"Clear the folder processing list."},
      {form.ToolButtonRecourse, u"Recourse into subfolders too."},
      {form.ToolButtonUnicode, u"Set to disabled if you want to convert \"o\" as \"\u00F6\", \"\u00E1\" as \"a\", "
                               u"etc... (without unicode characters)."},
      {form.ToolButtonModeTest, u"Only look up URL encoded file names. No change is made to the filenames."},
      {form.ButtonProcess, u"Process the files in the folders listed!"},
      {form.ButtonStop, u"Stop the current process!"},
      {form.ButtonClose, u"Exit application."},
  };
  // Every widget in the table must show its exact hint for 30 seconds (30000 ms). The tool buttons
  // among them must also be 39x38 and have an icon.
  for (const Hint &hint : hints) {
    EXPECT_EQ(hint.Widget->toolTip(), QString::fromUtf16(hint.Text)) << hint.Widget->objectName().toStdString();
    EXPECT_EQ(hint.Widget->toolTipDuration(), 30000);
    if (auto *button = qobject_cast<QToolButton *>(hint.Widget)) {
      EXPECT_EQ(button->size(), QSize(39, 38));
      EXPECT_FALSE(button->icon().isNull());
    }
  }
  // The status label shows changing text and has no hint of its own.
  EXPECT_TRUE(form.LabelStatus->toolTip().isEmpty());
}

TEST_F(FormMainTest, Utf8ToggleSitsBesideTheOptionButtonsAndHidesNothing) {
  TFormMain &form = OpenWindow();
  QToolButton *toggle = form.ToolButtonUtf8;
  EXPECT_EQ(toggle->parentWidget(), form.ToolBarCommandsOptions);
  EXPECT_TRUE(toggle->isCheckable());
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(toggle->size(), QSize(39, 38));
  EXPECT_FALSE(toggle->icon().isNull());
  EXPECT_EQ(toggle->toolTip(), QStringLiteral("Decode UTF-8 sequences: \"Caf%C3%A9\" becomes \"Caf\u00E9\"."));
  EXPECT_EQ(toggle->toolTipDuration(), 30000);

  QWidget *panel = form.PanelCommandsContainer;
  const auto place = [&](QWidget *widget) { return QRect(widget->mapTo(panel, QPoint()), widget->size()); };
  // The check runs at the minimum size, two small sizes, the design size and a large size, so the
  // layout holds at every width.
  for (const QSize size : {QSize(566, 350), QSize(600, 400), QSize(650, 400), form.size(), QSize(1200, 700)}) {
    form.resize(size);
    SCOPED_TRACE(form.width());
    // First in the bar, spaced as the three others, which keep their places
    // at the bar's right end.
    const int step = place(form.ToolButtonUnicode).x() - place(form.ToolButtonRecourse).x();
    EXPECT_EQ(place(form.ToolButtonRecourse).x() - place(toggle).x(), step);
    EXPECT_EQ(place(form.ToolButtonModeTest).x() - place(form.ToolButtonUnicode).x(), step);
    EXPECT_EQ(form.ToolBarCommandsOptions->geometry().right(), panel->width() - 1);
    // Nothing shows under the bar: the progress bar ends before it, and so
    // does the text of the status label.
    const QRect bar = form.ToolBarCommandsOptions->geometry();
    EXPECT_LT(form.ProgressBar->geometry().right(), bar.left());
    // At the minimum width the progress bar must still keep more than 150 pixels.
    EXPECT_GT(form.ProgressBar->width(), 150);
    EXPECT_LT(form.LabelStatus->contentsRect().translated(form.LabelStatus->pos()).right(), bar.left());
  }
}

// At any scale of the screen (QT_SCALE_FACTOR, the high-DPI run of this
// test), every part lies whole inside its parent, the parts of a row do not
// overlap, the captions fit their buttons and the icons their tool buttons;
// and the window is drawn at the screen's scale.
TEST_F(FormMainTest, NothingIsClippedOrOverlapping) {
  TFormMain &form = OpenWindow();
  bool scaled = false;
  const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&scaled);
  EXPECT_DOUBLE_EQ(form.devicePixelRatioF(), scaled ? scale : 1.0);
  // A grab is sized in device pixels, so its size is the logical size times the ratio (for
  // example, 742x470 at 1.5 gives 1113x705).
  EXPECT_EQ(form.grab().size(), (QSizeF(form.size()) * form.devicePixelRatioF()).toSize());
  const QList<QWidget *> parts = form.centralWidget()->findChildren<QWidget *>();
  // Guards against a search that finds almost nothing, which would make the loop below pass
  // vacuously.
  ASSERT_GT(parts.size(), 10);
  for (QWidget *part : parts) {
    // Hidden parts, top-level parts and scroll bars are left out; scroll bars may lie partly
    // outside their parent.
    if (!part->isVisible() || !part->parentWidget() || qobject_cast<QScrollBar *>(part)) continue;
    // A view's own inner parts scroll; its rows and header may run past it.
    if (qobject_cast<QAbstractItemView *>(part->parentWidget()) ||
        qobject_cast<QAbstractItemView *>(part->parentWidget()->parentWidget()))
      continue;
    EXPECT_TRUE(part->parentWidget()->rect().contains(part->geometry()))
        << part->metaObject()->className() << " " << part->objectName().toStdString() << " at "
        << part->geometry().x() << "," << part->geometry().y() << " " << part->width() << "x" << part->height();
  }
  for (QPushButton *button : {form.ButtonProcess, form.ButtonStop, form.ButtonClose}) {
    // A button's caption must fit with more than 8 pixels to spare across its width, and the
    // font's height must fit its height.
    EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8);
    EXPECT_LT(button->fontMetrics().height(), button->height());
  }
  EXPECT_LE(form.LabelStatus->fontMetrics().height(), form.LabelStatus->height());
  // Every visible tool button with an icon must hold its icon size and render a non-null pixmap at
  // the window's pixel ratio.
  for (QToolButton *button : form.findChildren<QToolButton *>()) {
    if (!button->isVisible() || button->icon().isNull()) continue;
    EXPECT_LE(button->iconSize().width(), button->width());
    EXPECT_LE(button->iconSize().height(), button->height());
    EXPECT_FALSE(button->icon().pixmap(button->iconSize(), form.devicePixelRatioF()).isNull());
  }
  const auto inPanel = [&](QWidget *widget) {
    return QRect(widget->mapTo(form.PanelCommandsContainer, QPoint()), widget->size());
  };
  // Within one row of the commands panel, the folder bar ends before the status label starts, and
  // the progress bar ends before the options bar starts.
  EXPECT_LT(inPanel(form.ToolBarCommandsFolder).right(), inPanel(form.LabelStatus).left());
  EXPECT_LT(inPanel(form.ProgressBar).right(), inPanel(form.ToolBarCommandsOptions).left());
  // The label reaches under the options bar, as designed; its text does not.
  EXPECT_LT(form.LabelStatus->contentsRect().translated(form.LabelStatus->pos()).right(),
            form.ToolBarCommandsOptions->geometry().left());
  // The three buttons stand left to right without touching, and all of them sit below the panel
  // container.
  EXPECT_LT(form.ButtonProcess->geometry().right(), form.ButtonStop->geometry().left());
  EXPECT_LT(form.ButtonStop->geometry().right(), form.ButtonClose->geometry().left());
  EXPECT_LT(form.PanelContainer->geometry().bottom(), form.ButtonProcess->geometry().top());
}

TEST_F(FormMainTest, LayoutFollowsTheWindowsSize) {
  TFormMain &form = OpenWindow();
  // The log's first column width and the Close button's place are recorded before resizing, so
  // only the change is checked.
  const int logFirstColumn = form.VirtualStringTreeLog->header()->sectionSize(0);
  const QRect close = form.ButtonClose->geometry();
  // Growing the window by 100x60 pixels gives the label the whole 100 pixels (428 to 528) and
  // moves the progress bar by half of it (240 to 290). The Close button moves by the full 100,60,
  // and the log's first column absorbs the extra width while column 1 stays at 240.
  form.resize(form.width() + 100, form.height() + 60);
  EXPECT_EQ(form.LabelStatus->width(), 428 + 100);
  EXPECT_EQ(form.ProgressBar->x(), 240 + 50);
  EXPECT_EQ(form.ButtonClose->geometry(), close.translated(100, 60));
  EXPECT_EQ(form.VirtualStringTreeLog->header()->sectionSize(0), logFirstColumn + 100);
  EXPECT_EQ(form.VirtualStringTreeLog->header()->sectionSize(1), 240);
  EXPECT_EQ(form.Folders->height(), 120);  // the log view takes the height
  EXPECT_EQ(form.StatusBarPanel0->width(), form.statusBar()->width() - 250);

  // A request below the minimum is clamped to 566x350, and the log view still keeps at least 50
  // pixels of height.
  form.resize(100, 100);
  EXPECT_EQ(form.size(), QSize(566, 350));
  EXPECT_GE(form.VirtualStringTreeLog->height(), 50);
}

// The first close of an installed program makes its configuration folder
// (under $XDG_CONFIG_HOME): private to the user, as the XDG rules ask.
TEST_F(FormMainTest, SettingsFolderIsMadePrivateToTheUser) {
  // The settings path is two folder levels below the temporary folder, so that closing the window
  // has to create both levels.
  TFormMain &form = OpenWindow(Temp.Path() + QStringLiteral("config/kestrin/kestrin.ini"));
  // With a zero umask, the process mask cannot lower the folders' modes. Only an explicit 0700
  // from the program passes the mode check below, and the previous mask is restored right after
  // closing.
  const mode_t previous = umask(0);
  const bool closed = form.close();
  umask(previous);
  ASSERT_TRUE(closed);
  EXPECT_TRUE(QFileInfo::exists(Temp.Path() + QStringLiteral("config/kestrin/kestrin.ini")));
  for (const char *level : {"config", "config/kestrin"}) {
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(Temp.Path() + QString::fromLatin1(level)).constData(), &info), 0) << level;
    // Only the permission bits are compared; the file type bits are masked off.
    EXPECT_EQ(info.st_mode & 07777, 0700u) << level;
  }
}

TEST_F(FormMainTest, SettingsRoundTrip) {
  const QString first = Temp.MakeFolder(QStringLiteral("one"));
  const QString second = Temp.MakeFolder(QStringLiteral("two"));
  {
    TFormMain &form = OpenWindow();
    form.move(40, 50);
    form.resize(800, 600);
    // Splitter sizes of 200 and 200 give the folder list a height of 200, which is saved as
    // "Folder list height".
    form.Splitter->setSizes({200, 200});
    form.ToolButtonRecourse->setChecked(false);
    form.ToolButtonUnicode->setChecked(true);
    form.ToolButtonModeTest->setChecked(true);
    form.AddFolder(first);
    form.AddFolder(second);
    ASSERT_TRUE(form.close());
  }
  // The saved file uses CRLF line ends and this exact key order, with Top (the y coordinate)
  // written before Left, and the folders numbered from 0 in list order.
  EXPECT_EQ(SettingsText(), QStringLiteral("[Window]\r\nTop=50\r\nLeft=40\r\nWidth=800\r\nHeight=600\r\n"
                                           "Folder list height=200\r\n"
                                           "[Settings]\r\nRecourse subfolders=0\r\nUse unicode characters=1\r\n"
                                           "Test mode only=1\r\n"
                                           "[Folder list]\r\nFolder name 0=%1\r\nFolder name 1=%2\r\n")
                                .arg(first, second)
                                .toUtf8());
  // A new window reads the file just written and must restore every saved value.
  TFormMain &form = OpenWindow();
  EXPECT_EQ(form.pos(), QPoint(40, 50));
  EXPECT_EQ(form.size(), QSize(800, 600));
  EXPECT_EQ(form.Folders->height(), 200);
  EXPECT_FALSE(form.ToolButtonRecourse->isChecked());
  EXPECT_TRUE(form.ToolButtonUnicode->isChecked());
  EXPECT_TRUE(form.ToolButtonModeTest->isChecked());
  EXPECT_EQ(ListedFolders(form), (QStringList{first, second}));

  // Removing every folder leaves no folder keys behind.
  form.CleartheList1Click();
  ASSERT_TRUE(form.close());
  // After clearing, the saved file holds no "Folder name" keys, and the next start lists nothing.
  EXPECT_FALSE(SettingsText().contains("Folder name"));
  EXPECT_EQ(OpenWindow().FolderList().Count(), 0);
}

TEST_F(FormMainTest, Utf8ToggleIsKeptInTheSettingsOnceUsed) {
  ASSERT_TRUE(OpenWindow().close());
  // A close without touching the UTF-8 toggle writes no key for it, so the file still ends with
  // the Test mode only line.
  EXPECT_TRUE(SettingsText().endsWith("Test mode only=0\r\n")) << SettingsText().toStdString();  // never used: no key

  TFormMain &form = OpenWindow();
  EXPECT_FALSE(form.ToolButtonUtf8->isChecked());
  form.ToolButtonUtf8->click();
  ASSERT_TRUE(form.close());
  // Once clicked, the toggle's key follows Test mode only at the end of [Settings], with a value
  // of 1.
  EXPECT_TRUE(SettingsText().endsWith("[Settings]\r\nRecourse subfolders=1\r\nUse unicode characters=0\r\n"
                                      "Test mode only=0\r\nDecode UTF-8 sequences=1\r\n"))
      << SettingsText().toStdString();

  TFormMain &again = OpenWindow();
  EXPECT_TRUE(again.ToolButtonUtf8->isChecked());
  // Clicking again writes 0 rather than dropping the key, and the next start finds the toggle off.
  again.ToolButtonUtf8->click();
  ASSERT_TRUE(again.close());
  EXPECT_TRUE(SettingsText().endsWith("Test mode only=0\r\nDecode UTF-8 sequences=0\r\n")) << SettingsText().toStdString();
  EXPECT_FALSE(OpenWindow().ToolButtonUtf8->isChecked());
}

TEST_F(FormMainTest, HandWrittenSettingsGapsHexAndNarrowWidth) {
  // The hand-written file uses LF line ends, hex numbers in both letter cases, a width below the
  // minimum, a non-integer height and a gap in the folder numbering.
  Temp.MakeFile(QStringLiteral("kestrin.ini"),
                "[Window]\nTop=0x20\nLeft=0X10\nWidth=400\nHeight=0x1F4\nFolder list height=oops\n"
                "[Settings]\nRecourse subfolders=0\nTest mode only=7\n"
                "[Folder list]\nFolder name 0=/a/\nFolder name 2=/c/\n");
  TFormMain &form = OpenWindow();
  // 0X10 gives Left 16 and 0x20 gives Top 32. Hex 1F4 gives a height of 500, and the width of 400
  // is raised to the 566 minimum.
  EXPECT_EQ(form.pos(), QPoint(16, 32));
  EXPECT_EQ(form.size(), QSize(566, 500));
  EXPECT_EQ(form.Folders->height(), 120);  // not an integer: the current height
  EXPECT_FALSE(form.ToolButtonRecourse->isChecked());
  EXPECT_FALSE(form.ToolButtonUnicode->isChecked());  // missing: unchanged
  // Any non-zero value, here 7, turns the option on.
  EXPECT_TRUE(form.ToolButtonModeTest->isChecked());
  EXPECT_EQ(ListedFolders(form), QStringList{QStringLiteral("/a/")});  // the gap ends the list
}

// A place saved on another monitor, or no place a screen has, brings the
// window onto the screen's available area, never off it.
TEST_F(FormMainTest, SavedPlaceOffTheScreenIsBroughtOntoIt) {
  // The three saved places are off to one side, enormous, and far into negative coordinates.
  for (const char *window : {"Top=1100\nLeft=2600\nWidth=700\nHeight=500\n",
                             "Top=99999\nLeft=99999\nWidth=99999\nHeight=99999\n",
                             "Top=-32767\nLeft=-32767\nWidth=600\nHeight=400\n"}) {
    Temp.MakeFile(QStringLiteral("kestrin.ini"), QByteArray("[Window]\n") + window);
    TFormMain &form = OpenWindow();
    const QRect area = form.screen()->availableGeometry();
    // The window's whole rectangle must lie inside the screen's available area, and each window is
    // closed before the next file is written.
    EXPECT_TRUE(area.contains(QRect(form.pos(), form.size()))) << window << " at " << form.x() << "," << form.y() << " "
                                                               << form.width() << "x" << form.height();
    ASSERT_TRUE(form.close());
  }
  // A place on the screen stays as it was.
  Temp.MakeFile(QStringLiteral("kestrin.ini"), "[Window]\nTop=30\nLeft=20\nWidth=600\nHeight=400\n");
  TFormMain &form = OpenWindow();
  EXPECT_EQ(QRect(form.pos(), form.size()), QRect(20, 30, 600, 400));
}

TEST_F(FormMainTest, UnwritableSettingsAreReportedAndTheWindowClosesAnyway) {
  // A folder that is a plain file: no one can write there, root included.
  const QString blocked = Temp.MakeFile(QStringLiteral("not-a-folder")) + QStringLiteral("/kestrin.ini");
  TFormMain &form = OpenWindow(blocked);
  // The dialog recorder is created before the close, so the error box raised while saving is
  // captured instead of blocking the test.
  TModalDialogs dialogs;
  // The close still succeeds and hides the window, even though saving fails. It raises exactly one
  // critical box with a single OK button.
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.isVisible());
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes[0].Text, QStringLiteral("Unable to write to ") + blocked);
  EXPECT_EQ(dialogs.MessageBoxes[0].Title, QStringLiteral("Kestrin"));
  EXPECT_EQ(dialogs.MessageBoxes[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(dialogs.MessageBoxes[0].Buttons, QMessageBox::Ok);
}

TEST_F(FormMainTest, FolderColumnFillsTheViewAtAnyWidth) {
  TFormMain &form = OpenWindow();
  for (const QSize size : {QSize(566, 350), QSize(1200, 700), QSize(700, 400)}) {
    form.resize(size);
    // Events are processed so that the deferred resize reaches the view before its header is
    // measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Folders->header()->sectionSize(0), form.Folders->viewport()->width()) << size.width();
    EXPECT_FALSE(form.Folders->horizontalScrollBar()->isVisible()) << size.width();
  }
}

// Entries the list refuses are said, each with its reason, as the overlong
// ones are, and kept in the file, after the listed folders.
TEST_F(FormMainTest, SettingsEntriesThatAreNotFullPathsOrHoldControlCharactersAreReportedAndKept) {
  Temp.MakeFile(QStringLiteral("kestrin.ini"),
                "[Folder list]\nFolder name 0=/ok/\nFolder name 1=relative/\nFolder name 2=./here/\n"
                "Folder name 3=/a\x01" "b/\nFolder name 4=/tab\tin/\nFolder name 5=/del\x7F/\n"
                "Folder name 6=/last/\n");
  TModalDialogs dialogs;
  TFormMain &form = OpenWindow();
  // The report comes after the window opens, so the test polls until exactly one box has been
  // recorded. All the refused entries share that one box, one line per entry, with each control
  // character shown by a visible symbol in the path.
  QTRY_COMPARE(dialogs.MessageBoxes.size(), size_t(1));
  EXPECT_EQ(dialogs.MessageBoxes[0].Text,
            QStringLiteral("The folder \"relative/\" cannot be added: it is not a full path.\n"
                           "The folder \"./here/\" cannot be added: it is not a full path.\n"
                           "The folder \"/a\u2401b/\" cannot be added: its path holds a control character.\n"
                           "The folder \"/tab\u2409in/\" cannot be added: its path holds a control character.\n"
                           "The folder \"/del\u2421/\" cannot be added: its path holds a control character."));
  // Refused entries do not end the list the way a missing number does, so "/last/" after them is
  // still listed.
  EXPECT_EQ(ListedFolders(form), (QStringList{"/ok/", "/last/"}));
  // An empty path, a relative path, and paths holding LF or CR are also refused when added
  // directly.
  for (const char *path : {"", "relative/", "/line\nbreak/", "/cr\rin/"})
    EXPECT_FALSE(form.AddFolder(QString::fromLatin1(path))) << path;
  // U+0085 is a C1 control character, and it is accepted.
  EXPECT_TRUE(form.AddFolder(QStringLiteral("/c1\u0085ok/")));  // only C0 controls and DEL are refused
  EXPECT_EQ(form.FolderList().Count(), 3);
  // Earlier boxes are cleared so that the check below sees only what closing raises, which is
  // nothing.
  dialogs.MessageBoxes.clear();
  ASSERT_TRUE(form.close());
  EXPECT_TRUE(dialogs.MessageBoxes.empty());
  // On save, the listed folders are numbered first (0 to 2), and the refused entries follow
  // unchanged from 3 to 7.
  EXPECT_TRUE(SettingsText().endsWith(
      QStringLiteral("[Folder list]\nFolder name 0=/ok/\nFolder name 1=/last/\nFolder name 2=/c1\u0085ok/\n"
                     "Folder name 3=relative/\nFolder name 4=./here/\nFolder name 5=/a\x01" "b/\n"
                     "Folder name 6=/tab\tin/\nFolder name 7=/del\x7F/\n")
          .toUtf8()))
      << SettingsText().toStdString();
}

TEST_F(FormMainTest, LongFolderPathsAreReadWholeAndOverlongOnesRefusedWithTheMessage) {
  // A folder below a 2,047-character one must not turn into that one; a
  // value longer than the longest path is refused and said so, not cut into
  // another path.
  const QString parent = QStringLiteral("/") + QString(2046, u'p');
  const QString listed = parent + QStringLiteral("/child/");
  const QString overlong = QStringLiteral("/") + QString(5000, u'q') + u'/';
  Temp.MakeFile(QStringLiteral("kestrin.ini"), ("[Folder list]\nFolder name 0=" + listed + "\nFolder name 1=" +
                                                overlong + "\nFolder name 2=/after/\n")
                                                   .toUtf8());
  TModalDialogs dialogs;
  TFormMain &form = OpenWindow();
  QTRY_COMPARE(dialogs.MessageBoxes.size(), size_t(1));
  EXPECT_EQ(ListedFolders(form), (QStringList{listed, QStringLiteral("/after/")}));
  // The message starts with the refused path itself and ends with the length reason.
  EXPECT_TRUE(dialogs.MessageBoxes[0].Text.startsWith(QStringLiteral("The folder \"/qqq")));
  EXPECT_TRUE(dialogs.MessageBoxes[0].Text.endsWith(
      QStringLiteral("\" cannot be added: its path is longer than the longest path this system allows.")));
  ASSERT_TRUE(form.close());
  // The long child path is saved back whole.
  EXPECT_TRUE(SettingsText().contains(("Folder name 0=" + listed + "\n").toUtf8()));
}

TEST_F(FormMainTest, PickedFolderWithALineBreakIsRefusedAndNamedVisibly) {
  TFormMain &form = OpenWindow();
  // MakeFolder returns the path with a trailing slash, which chopped(1) drops before the path is
  // handed to the dialog. The message names the path with that slash restored and the line break
  // shown as a visible symbol.
  const QString folder = Temp.MakeFolder(QStringLiteral("line\nbreak"));
  TModalDialogs dialogs;
  dialogs.OnFileDialog = [&](QFileDialog &dialog) { ChooseFolder(dialog, folder.chopped(1)); };
  form.ToolButtonFoldersAdd->click();
  EXPECT_EQ(form.FolderList().Count(), 0);
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes[0].Text, QStringLiteral("The folder \"%1line\u240Abreak/\" cannot be added: "
                                                         "its path holds a control character.")
                                              .arg(Temp.Path()));
  EXPECT_EQ(dialogs.MessageBoxes[0].Icon, QMessageBox::Critical);

  // The next start lists no folder the user never chose.
  form.AddFolder(Temp.Path());
  ASSERT_TRUE(form.close());
  EXPECT_FALSE(SettingsText().contains("break"));
  EXPECT_EQ(ListedFolders(OpenWindow()), QStringList{Temp.Path()});
}

TEST_F(FormMainTest, AddingAFolderTwiceOrInOtherCase) {
  TFormMain &form = OpenWindow();
  const QString folder = Temp.MakeFolder(QStringLiteral("Music"));
  // Adding the exact same path twice lists it once. A path that differs only in letter case is a
  // separate entry, because matching is case-sensitive.
  form.AddFolder(folder);
  form.AddFolder(folder);
  form.AddFolder(Temp.Path() + QStringLiteral("MUSIC/"));
  EXPECT_EQ(ListedFolders(form), (QStringList{folder, Temp.Path() + QStringLiteral("MUSIC/")}));
  const QModelIndex first = form.FolderList().index(0, 0);
  EXPECT_EQ(first.data(Qt::DisplayRole).toString(), folder);
  // Each listed folder also carries an icon in its decoration role.
  EXPECT_FALSE(first.data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(FormMainTest, AddButtonAddsThePickedFolder) {
  TFormMain &form = OpenWindow();
  const QString folder = Temp.MakeFolder(QStringLiteral("Downloads"));
  TModalDialogs dialogs;
  // The dialog hook picks the folder, and the list then holds it with a trailing slash.
  dialogs.OnFileDialog = [&](QFileDialog &dialog) { ChooseFolder(dialog, folder.chopped(1)); };
  form.ToolButtonFoldersAdd->click();
  EXPECT_EQ(ListedFolders(form), QStringList{folder});
  dialogs.OnFileDialog = nullptr;  // cancelled: nothing added
  form.ToolButtonFoldersAdd->click();
  EXPECT_EQ(form.FolderList().Count(), 1);
}

TEST_F(FormMainTest, RemovingSelectedFoldersByMenuKeyAndButton) {
  TFormMain &form = OpenWindow();
  for (const char *name : {"/a/", "/b/", "/c/", "/d/", "/e/", "/f/"}) form.AddFolder(QString::fromLatin1(name));
  // With /a/ to /f/ listed, removing rows 0 and 2 drops /a/ and /c/. Rows 1 and 3 of what remains
  // are then /d/ and /f/ for the Delete key, and row 1 is /e/ for the button.
  SelectRows(form.Folders, {0, 2});
  Action("RemoveThisFolder1")->trigger();
  EXPECT_EQ(ListedFolders(form), (QStringList{"/b/", "/d/", "/e/", "/f/"}));
  SelectRows(form.Folders, {1, 3});
  QTest::keyClick(form.Folders, Qt::Key_Delete);
  EXPECT_EQ(ListedFolders(form), (QStringList{"/b/", "/e/"}));
  SelectRows(form.Folders, {1});
  form.ToolButtonFoldersRemove->click();
  EXPECT_EQ(ListedFolders(form), QStringList{"/b/"});
  // The clear action and the clear button each empty the list.
  Action("CleartheList1")->trigger();
  EXPECT_EQ(form.FolderList().Count(), 0);
  form.AddFolder(QStringLiteral("/x/"));
  form.ToolButtonFoldersClear->click();
  EXPECT_EQ(form.FolderList().Count(), 0);
}

}  // namespace
