// The window as the host of a run, and the log view with its commands.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "FormAboutBox.h"
#include "FormAboutDefs.h"
#include "ModalDialogs.h"
#include "WindowFixture.h"
#include "log/run_log_reader.h"
#include "platform/file_system.h"
#include "rename_rules.h"
#include "log/run_log_undo.h"

namespace {

class FormMainRunTest : public WindowFixture {
 protected:
  void SetUp() override {
    Tree = Temp.MakeFolder(QStringLiteral("tree"));
    OpenWindow();
    Form->AddFolder(Tree);
  }
  // The run from the Start button; `during` runs once from inside it, at the
  // first time the run pumps the window's events.
  void Start(std::function<void()> during = {}) {
    if (during) QTimer::singleShot(0, Form.get(), during);
    Form->ButtonProcess->click();
  }
  QString Cell(int row, int column) const { return Form->Log().index(row, column).data().toString(); }
  int Icon(int row) const { return Form->Log().Record(row).ImageIndex; }
  QStringList LogFiles() const { return QDir(LogFolder()).entryList(QDir::Files); }
  QString RunLogText() const {
    QFile file(QString::fromStdU16String(Form->Engine().LogFileName()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  void SelectLogRows(std::initializer_list<int> rows) {
    QTreeView *view = Form->VirtualStringTreeLog;
    view->selectionModel()->clearSelection();
    for (int row : rows)
      view->selectionModel()->select(view->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  QString Tree;
};

TEST_F(FormMainRunTest, TestModeReportsAndRenamesNothing) {
  Temp.MakeFile(QStringLiteral("tree/a%20b.txt"));
  Temp.MakeFile(QStringLiteral("tree/sub%20dir/c%41.txt"));
  Temp.MakeFile(QStringLiteral("tree/plain.txt"));
  Form->ToolButtonModeTest->setChecked(true);
  Start();
  EXPECT_EQ(Form->LabelStatus->text(), QStringLiteral("Found: 3 files."));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/a%20b.txt")));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/sub%20dir/c%41.txt")));
  ASSERT_EQ(Form->Log().Count(), 3);
  QStringList found;
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(Icon(row), 1);
    found << Cell(row, 0) + Cell(row, 2) + QStringLiteral(" -> ") + Cell(row, 1);
  }
  found.sort();
  EXPECT_EQ(found, (QStringList{Tree + "a%20b.txt -> a b.txt", Tree + "sub%20dir -> sub dir",
                                Tree + "sub%20dir/c%41.txt -> cA.txt"}));
  EXPECT_EQ(LogFiles().size(), 1);
  EXPECT_TRUE(Form->ButtonProcess->isEnabled());
  EXPECT_FALSE(Form->ButtonStop->isEnabled());
  EXPECT_EQ(Form->ProgressBar->value(), 0);
}

TEST_F(FormMainRunTest, RealRunRenamesAndLogsEachKindOfLine) {
  Temp.MakeFile(QStringLiteral("tree/a%20b.txt"));
  Temp.MakeFile(QStringLiteral("tree/x%41.txt"));
  Temp.MakeFile(QStringLiteral("tree/xA.txt"));      // takes the name x%41.txt wants
  Temp.MakeFile(QStringLiteral("tree/ab%4G.txt"));   // an invalid escape
  Start();
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/a b.txt")));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/x%41.txt")));
  ASSERT_EQ(Form->Log().Count(), 3);
  std::map<QString, int> icons;
  for (int row = 0; row < 3; ++row) icons[Cell(row, 0) + u'|' + Cell(row, 1) + u'|' + Cell(row, 2)] = Icon(row);
  EXPECT_EQ(icons[Tree + "|a%20b.txt|a b.txt"], 0);
  EXPECT_EQ(icons[Tree + "|x%41.txt|xA.txt"], 2);
  EXPECT_EQ(icons[QStringLiteral("Invalid URL encoded character (%4G) at position 3 ab%4G.txt||")], 2);
  // The name with the invalid escape keeps its name, so it is no finding.
  EXPECT_EQ(Form->LabelStatus->text(), QStringLiteral("Found: 2 files."));
  for (int row = 0; row < 3; ++row) {
    const QModelIndex index = Form->Log().index(row, 0);
    EXPECT_FALSE(index.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(index.siblingAtColumn(1).data(Qt::DecorationRole).isValid());  // first column only
  }
  EXPECT_TRUE(RunLogText().contains(QStringLiteral("Renamed: ") + Tree + QStringLiteral("a%20b.txt -> a b.txt\r\n")));
}

TEST_F(FormMainRunTest, OptionsAreReadFromTheButtons) {
  Temp.MakeFile(QStringLiteral("tree/caf\u00E9%20a.txt"));
  Temp.MakeFile(QStringLiteral("tree/sub/x%20y"));
  Form->ToolButtonRecourse->setChecked(false);
  Start();  // folding on, no subfolders
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/cafe a.txt")));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/sub/x%20y")));

  Temp.MakeFile(QStringLiteral("tree/caf\u00E9%20b.txt"));
  Form->ToolButtonRecourse->setChecked(true);
  Form->ToolButtonUnicode->setChecked(true);
  Start();
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/caf\u00E9 b.txt")));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/sub/x y")));
}

TEST_F(FormMainRunTest, Utf8ToggleIsReadByTheRun) {
  Temp.MakeFile(QStringLiteral("tree/Caf%C3%A9%20a.txt"));
  Start();  // off at first start
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/Caf%C3%A9 a.txt")));

  Temp.MakeFile(QStringLiteral("tree/Caf%C3%A9%20b.txt"));
  Form->ToolButtonUtf8->click();
  Start();  // decoded, then folded
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/Cafe a.txt")));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/Cafe b.txt")));

  Temp.MakeFile(QStringLiteral("tree/Caf%C3%A9%20c.txt"));
  Form->ToolButtonUnicode->click();
  Start();
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/Caf\u00E9 c.txt")));
}

TEST_F(FormMainRunTest, StopDuringTheCountPassEndsTheRun) {
  for (int i = 0; i < 20; ++i) Temp.MakeFile(QStringLiteral("tree/sub/file%20%1.txt").arg(i));
  bool stopWasEnabled = false, startWasEnabled = true;
  Start([&] {
    stopWasEnabled = Form->ButtonStop->isEnabled();
    startWasEnabled = Form->ButtonProcess->isEnabled();
    Form->ButtonStop->click();
  });
  EXPECT_TRUE(stopWasEnabled);
  EXPECT_FALSE(startWasEnabled);
  EXPECT_EQ(Form->LabelStatus->text(), QStringLiteral("Found: 0 files."));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/sub/file%200.txt")));
  EXPECT_EQ(LogFiles().size(), 1);  // saved as usual
  EXPECT_TRUE(Form->StopRequested());
  EXPECT_FALSE(Form->ButtonStop->isEnabled());
}

TEST_F(FormMainRunTest, RelativeFolderFromTheSettingsFileNeverReachesARun) {
  Temp.MakeFile(QStringLiteral("tree/x%20y.txt"));
  ASSERT_TRUE(Form->close());
  Temp.MakeFile(QStringLiteral("kestrin.ini"), "[Folder list]\nFolder name 0=tree/\nFolder name 1=./tree\n");
  const QString previous = QDir::currentPath();
  QDir::setCurrent(Temp.Path());  // where the relative paths would lead
  OpenWindow();
  Start();
  QDir::setCurrent(previous);
  EXPECT_EQ(Form->FolderList().Count(), 0);
  EXPECT_EQ(Form->LabelStatus->text(), QStringLiteral("Found: 0 files."));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/x%20y.txt")));
}

TEST_F(FormMainRunTest, UndoAndRedoFromTheLogView) {
  Temp.MakeFile(QStringLiteral("tree/a%20b.txt"));
  Start();
  ASSERT_EQ(Form->Log().Count(), 1);
  SelectLogRows({0});
  Action("Undothisrename1")->trigger();
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/a%20b.txt")));
  EXPECT_FALSE(Temp.Exists(QStringLiteral("tree/a b.txt")));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("a b.txt"));
  EXPECT_EQ(Cell(0, 2), QStringLiteral("a%20b.txt"));
  EXPECT_EQ(Icon(0), 0);
  Action("Undothisrename1")->trigger();
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/a b.txt")));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("a%20b.txt"));
  EXPECT_EQ(Cell(0, 2), QStringLiteral("a b.txt"));
  EXPECT_EQ(RunLogText(), QStringLiteral("Renamed: %1a%20b.txt -> a b.txt\r\n"
                                         "Renamed: %1a b.txt -> a%20b.txt\r\n"
                                         "Renamed: %1a%20b.txt -> a b.txt\r\n")
                              .arg(Tree));
}

TEST_F(FormMainRunTest, UndoActsOnTheFirstSelectedLineOnly) {
  Temp.MakeFile(QStringLiteral("tree/one%20.txt"));
  Temp.MakeFile(QStringLiteral("tree/two%20.txt"));
  Start();
  ASSERT_EQ(Form->Log().Count(), 2);
  const QString first = Cell(0, 2);
  SelectLogRows({1, 0});
  Action("Undothisrename1")->trigger();
  EXPECT_EQ(Cell(0, 1), first);  // swapped back
  EXPECT_EQ(Icon(1), 0);
  EXPECT_NE(Cell(1, 1), Cell(1, 2));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/") + Cell(1, 2)));  // the other line's file stays renamed
}

TEST_F(FormMainRunTest, UndoOntoAnExistingFileShowsTheDuplicateNameDialog) {
  Temp.MakeFile(QStringLiteral("tree/x%41.txt"), "first");
  Start();
  Temp.MakeFile(QStringLiteral("tree/x%41.txt"), "second");
  SelectLogRows({0});
  TModalDialogs dialogs;
  Action("Undothisrename1")->trigger();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes[0].Text,
            QStringLiteral("File with a same name already exists!\r\n") + Tree + QStringLiteral("x%41.txt"));
  EXPECT_EQ(dialogs.MessageBoxes[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(dialogs.MessageBoxes[0].Buttons, QMessageBox::Ok);
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/xA.txt")));
  EXPECT_EQ(Icon(0), 0);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("xA.txt"));
}

TEST_F(FormMainRunTest, MessageLineAndNoSelectionDoNothing) {
  Temp.MakeFile(QStringLiteral("tree/ab%4G.txt"));
  Start();
  ASSERT_EQ(Form->Log().Count(), 1);
  Action("Undothisrename1")->trigger();  // nothing selected
  SelectLogRows({0});
  Action("Undothisrename1")->trigger();
  EXPECT_EQ(Icon(0), 2);
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/ab%4G.txt")));
}

TEST_F(FormMainRunTest, ClearTheLogDuringARunLeavesTheRunAlone) {
  Temp.MakeFile(QStringLiteral("tree/a%20.txt"));
  Start();
  ASSERT_EQ(Form->Log().Count(), 1);
  Temp.MakeFile(QStringLiteral("tree/b%20.txt"));
  Form->ToolButtonModeTest->setChecked(true);
  Start([&] { Action("Clear")->trigger(); });
  ASSERT_EQ(Form->Log().Count(), 1);  // only the second run's line
  EXPECT_EQ(Cell(0, 2), QStringLiteral("b%20.txt"));
  EXPECT_EQ(Form->LabelStatus->text(), QStringLiteral("Found: 1 files."));
  EXPECT_EQ(RunLogText(), QStringLiteral("Found: %1b%20.txt -> b .txt\r\n").arg(Tree));
}

// During a run the status label paints its own background (so that its
// repaint at each folder draws it alone); that must not show: the label's
// empty right end looks the same during a run as before it.
TEST_F(FormMainRunTest, StatusLabelLooksTheSameDuringARun) {
  Temp.MakeFile(QStringLiteral("tree/a%20b.txt"));
  QLabel *label = Form->LabelStatus;
  const QPoint probe(label->width() - 2, label->height() / 2);
  auto colourAtProbe = [&] { return Form->grab().toImage().pixelColor(label->mapTo(Form.get(), probe)); };
  const QColor before = colourAtProbe();
  QColor during;
  bool opaque = false;
  Start([&] {
    opaque = label->autoFillBackground();
    during = colourAtProbe();
  });
  EXPECT_TRUE(opaque);
  EXPECT_EQ(during, before);
  EXPECT_EQ(colourAtProbe(), before);
}

TEST_F(FormMainRunTest, ClosingDuringARunWritesTheSettingsAndEndsAfterIt) {
  Temp.MakeFile(QStringLiteral("tree/a%20b.txt"));
  QByteArray settingsDuringRun;
  bool visibleDuringRun = false;
  Start([&] {
    Form->close();
    settingsDuringRun = SettingsText();
    visibleDuringRun = Form->isVisible();
  });
  EXPECT_TRUE(settingsDuringRun.contains("Folder name 0=" + Tree.toUtf8()));
  EXPECT_TRUE(visibleDuringRun);
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/a b.txt")));  // the run went on
  EXPECT_EQ(LogFiles().size(), 1);
  EXPECT_FALSE(Form->isVisible());
}

// Decline in the About box during a run: the run stops at the entry in
// hand, its log saved whole and closed, the settings written (the folder
// was added after the window opened), and the program ends after the run.
TEST_F(FormMainRunTest, DeclineDuringARunStopsItSavesTheLogAndSettingsAndEnds) {
  constexpr int files = 5000;
  for (int i = 0; i < files; ++i) Temp.MakeFile(QStringLiteral("tree/f%20%1").arg(i));
  int ends = 0, endsWhenDeclined = -1;
  Form->OnApplicationEnd = [&] { ++ends; };
  Form->About1Click();
  TFormAboutBox *box = Form->FormAbout->Box();
  ASSERT_NE(box, nullptr);
  // Pressed once the walk has passed its first files.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (endsWhenDeclined < 0 && Form->ProgressBar->maximum() == files && Form->ProgressBar->value() > 0) {
      box->ButtonDecline->click();
      endsWhenDeclined = ends;
    }
  });
  poll.start(0);
  Start();
  poll.stop();

  ASSERT_EQ(endsWhenDeclined, 0);  // not inside the run
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(Form->StopRequested());
  const int left = QDir(Tree).entryList({QStringLiteral("f%20*")}, QDir::Files).size();
  EXPECT_GT(left, 0);
  EXPECT_LT(left, files);

  const QString log = RunLogText();
  EXPECT_TRUE(log.endsWith(QStringLiteral("\r\n")));
  EXPECT_EQ(log.count(QStringLiteral("Renamed: ")), files - left);
  // Closed: no descriptor of this process names it any more.
  const QString logPath = QString::fromStdU16String(Form->Engine().LogFileName());
  const QFileInfoList descriptors =
      QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  EXPECT_FALSE(descriptors.isEmpty());
  for (const QFileInfo &fd : descriptors) EXPECT_NE(fd.symLinkTarget(), logPath);

  EXPECT_TRUE(SettingsText().contains("Folder name 0=" + Tree.toUtf8()));
}

// A failed line tells why in its tooltip, over each of its cells; other
// lines have none, and a line whose rename is carried out later loses it.
TEST_F(FormMainRunTest, FailedLineShowsItsReasonInItsTooltip) {
  Temp.MakeFile(QStringLiteral("tree/x%41.txt"));
  Temp.MakeFile(QStringLiteral("tree/xA.txt"));     // takes the name x%41.txt wants
  Temp.MakeFile(QStringLiteral("tree/a%2Fb.txt"));  // decodes to a name the run refuses
  Temp.MakeFile(QStringLiteral("tree/c%20d.txt"));
  Start();
  auto rowOf = [&](const QString &original) {
    for (int row = 0; row < Form->Log().Count(); ++row)
      if (Cell(row, 1) == original) return row;
    return -1;
  };
  auto tip = [&](int row, int column) { return Form->Log().index(row, column).data(Qt::ToolTipRole).toString(); };
  const struct {
    const char *Original;
    QString Tip;
  } cases[] = {
      {"x%41.txt", QStringLiteral("Not renamed: ") + QString::fromStdU16String(kestrin::platform::ErrorText(EEXIST))},
      {"a%2Fb.txt", QStringLiteral("Not renamed: ") + QString::fromStdU16String(kestrin::RefusedTargetNameReason(u"a/b.txt"))},
      {"c%20d.txt", QString()},
  };
  for (const auto &c : cases) {
    const int row = rowOf(QString::fromUtf8(c.Original));
    ASSERT_GE(row, 0) << c.Original;
    for (int column = 0; column < 3; ++column) EXPECT_EQ(tip(row, column), c.Tip) << c.Original << " " << column;
  }
  EXPECT_FALSE(tip(rowOf(QStringLiteral("x%41.txt")), 0).endsWith(QStringLiteral(": ")));

  // "Undo/Do This Rename" on the failed line, once its original name is
  // free, renames the file that took the name back, and the line is done.
  ASSERT_TRUE(QFile::remove(Tree + QStringLiteral("x%41.txt")));
  const int failed = rowOf(QStringLiteral("x%41.txt"));
  SelectLogRows({failed});
  Form->Undothisrename1Click();
  ASSERT_TRUE(Temp.Exists(QStringLiteral("tree/x%41.txt")));
  EXPECT_EQ(tip(failed, 0), QString());
}

TEST_F(FormMainRunTest, EndOfNameErrorIsShownInTheStandardErrorBox) {
  Temp.MakeFile(QStringLiteral("tree/Track%2"));
  TModalDialogs dialogs;
  Start();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes[0].Title, QStringLiteral("Kestrin"));
  EXPECT_EQ(dialogs.MessageBoxes[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(dialogs.MessageBoxes[0].Text,
            QStringLiteral("Error decoding URL style (%XX) encoded string at position 6 ") + Tree +
                QStringLiteral("Track%2"));
  EXPECT_TRUE(Form->ButtonProcess->isEnabled());
  EXPECT_FALSE(Form->ButtonStop->isEnabled());
  EXPECT_EQ(Form->ProgressBar->value(), 0);
}

// The run's own log file is there from its start: an undo during a second
// run is saved into the second run's file and leaves the first run's alone.
TEST_F(FormMainRunTest, UndoDuringASecondRunLeavesTheFirstRunsFileUntouched) {
  Temp.MakeFile(QStringLiteral("tree/a%20b.txt"));
  Start();
  const QString firstLog = QString::fromStdU16String(Form->Engine().LogFileName());
  const QString firstText = RunLogText();
  ASSERT_EQ(firstText, QStringLiteral("Renamed: %1a%20b.txt -> a b.txt\r\n").arg(Tree));

  Temp.MakeFile(QStringLiteral("tree/c%20d.txt"));
  Start([&] {
    SelectLogRows({0});
    Action("Undothisrename1")->trigger();
  });
  QFile first(firstLog);
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(first.readAll()), firstText);
  EXPECT_NE(QString::fromStdU16String(Form->Engine().LogFileName()), firstLog);
  EXPECT_TRUE(RunLogText().startsWith(QStringLiteral("Renamed: %1a b.txt -> a%20b.txt\r\n").arg(Tree))) << RunLogText().toStdString();
  EXPECT_EQ(LogFiles().size(), 2);
}

// File > Open Run Log... brings the renames of a run from before the window
// was opened into the log view, where they can be undone and redone.
TEST_F(FormMainRunTest, OpenRunLogLoadsEarlierRenamesThatCanBeUndone) {
  Temp.MakeFile(QStringLiteral("tree/x%20y.txt"), "first");
  Temp.MakeFile(QStringLiteral("tree/bad%0A.txt"));  // refused: not a rename line
  Start();
  const QString log = QString::fromStdU16String(Form->Engine().LogFileName());
  OpenWindow();  // a new window, knowing nothing of that run
  ASSERT_EQ(Form->Log().Count(), 0);

  TModalDialogs dialogs;
  dialogs.OnFileDialog = [&](QFileDialog &dialog) {
    dialog.selectFile(log);
    static_cast<QDialog &>(dialog).accept();
  };
  Action("OpenRunLog1")->trigger();
  EXPECT_EQ(dialogs.FileDialogsSeen, 1);
  EXPECT_TRUE(dialogs.MessageBoxes.empty());
  ASSERT_EQ(Form->Log().Count(), 1);
  EXPECT_EQ(Cell(0, 0), Tree);
  EXPECT_EQ(Cell(0, 1), QStringLiteral("x%20y.txt"));
  EXPECT_EQ(Cell(0, 2), QStringLiteral("x y.txt"));
  EXPECT_EQ(Icon(0), 0);

  SelectLogRows({0});
  Action("Undothisrename1")->trigger();
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/x%20y.txt")));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("x y.txt"));
  Action("Undothisrename1")->trigger();
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/x y.txt")));

  // A file that cannot be read is said in the error box.
  EXPECT_FALSE(Form->OpenRunLog(Temp.Path() + QStringLiteral("missing.log")));
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u) << dialogs.MessageBoxes[0].Text.toStdString() << dialogs.MessageBoxes[1].Text.toStdString();
  EXPECT_TRUE(dialogs.MessageBoxes[0].Text.startsWith(QStringLiteral("Cannot open file"))) << dialogs.MessageBoxes[0].Text.toStdString();
  EXPECT_EQ(Form->Log().Count(), 1);
}

// The run log folder on a small disk that fills up part-way through the
// run: the run stops at the first line that cannot be written, the error box
// names the log file, the log ends with a whole line, every rename made has
// its line, and undoing that log brings the whole tree back.
TEST_F(FormMainRunTest, FullLogDiskStopsTheRunAtTheFailedWrite) {
  QDir().mkpath(LogFolder());
  if (mount("kestrin-small", LogFolder().toUtf8().constData(), "tmpfs", 0, "size=8k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  struct Unmount {
    QString Folder;
    ~Unmount() { umount2(Folder.toUtf8().constData(), MNT_DETACH); }
  } unmount{LogFolder()};
  const QString padding(40, u'p');
  for (int i = 0; i < 255; ++i) Temp.MakeFile(QStringLiteral("tree/%1%20%2").arg(padding).arg(1000 + i));
  int renamedWhenShown = -1;
  TModalDialogs dialogs;
  const auto renamedNow = [&] {
    int renamed = 0;
    for (const QString &name : QDir(Tree).entryList(QDir::Files)) renamed += !name.contains(u'%');
    return renamed;
  };
  QTimer watch;  // what the disk holds while the error box is up
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (renamedWhenShown < 0 && QApplication::activeModalWidget()) renamedWhenShown = renamedNow();
  });
  watch.start(1);
  Start();
  watch.stop();

  const QString logName = QString::fromStdU16String(Form->Engine().LogFileName());
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes[0].Icon, QMessageBox::Critical);
  EXPECT_TRUE(dialogs.MessageBoxes[0].Text.startsWith(QStringLiteral("Cannot write file \"%1\".").arg(logName)))
      << dialogs.MessageBoxes[0].Text.toStdString();
  const int renamed = renamedNow();
  EXPECT_GT(renamed, 10);
  EXPECT_LT(renamed, 255);  // the run did not go on without its record
  // Seen while the box was up (when the watch got to run before the box was
  // answered): nothing more was renamed after it came.
  if (renamedWhenShown >= 0) {
    EXPECT_EQ(renamedWhenShown, renamed);
  }
  EXPECT_EQ(Form->Log().Count(), renamed);
  const QString text = RunLogText();
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), renamed);
  EXPECT_EQ(text.count(QStringLiteral("Renamed: ")), renamed);

  std::vector<kestrin::RunLogContent> logs(1);
  ASSERT_FALSE(kestrin::ReadRunLog(logName.toStdU16String(), logs[0]));
  struct : kestrin::UndoHost {
    void LineDone(const kestrin::UndoLineOutcome &) override {}
  } quiet;
  EXPECT_EQ(kestrin::CarryOutUndo(logs, quiet).undone, size_t(renamed));
  EXPECT_EQ(QDir(Tree).entryList(QDir::Files).filter(QStringLiteral("%20")).size(), 255);
}

// "Undo All" in the log menu takes a loaded run back whole, folder and the
// file inside it, after showing what the undo will meet; it is there only
// while a run log is loaded.
TEST_F(FormMainRunTest, UndoAllTakesALoadedRunBackAfterItsPlan) {
  Temp.MakeFile(QStringLiteral("tree/x%20y/a%20b.txt"), "inside");
  Temp.MakeFile(QStringLiteral("tree/c%20d.txt"), "beside");
  Start();
  ASSERT_TRUE(Temp.Exists(QStringLiteral("tree/x y/a b.txt")));
  const QString log = QString::fromStdU16String(Form->Engine().LogFileName());
  OpenWindow();
  EXPECT_FALSE(Action("UndoAll1")->isEnabled());

  TModalDialogs dialogs;
  ASSERT_TRUE(Form->OpenRunLog(log));
  ASSERT_TRUE(Action("UndoAll1")->isEnabled());
  EXPECT_EQ(Action("UndoAll1")->text().remove(u'&'), QStringLiteral("Undo All"));  // as shown
  const int loaded = Form->Log().Count();
  Action("UndoAll1")->trigger();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes[0].Text,
            QStringLiteral("Undo of 3 renames from %1, newest first.\nNothing stands in the way.\n\nUndo them?").arg(log));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/x%20y/a%20b.txt")));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/c%20d.txt")));
  EXPECT_FALSE(Temp.Exists(QStringLiteral("tree/x y")));
  EXPECT_EQ(Form->Log().Count(), loaded + 3);

  // Again, after something took one of the names: the folder's line was
  // never carried out and counts as undone, the file in it is gone from
  // under the name its line gave, and the taken name is kept; the plan
  // and the error box say so.
  Temp.MakeFile(QStringLiteral("tree/c d.txt"), "newcomer");
  Action("UndoAll1")->trigger();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 3u);
  EXPECT_TRUE(dialogs.MessageBoxes[1].Text.contains(QStringLiteral("\nNot undoable: 1 target exists, 1 source gone.\n")))
      << dialogs.MessageBoxes[1].Text.toStdString();
  EXPECT_TRUE(dialogs.MessageBoxes[2].Text.startsWith(QStringLiteral("Not undone: 2 of 3 renames (1 target exists, 1 source gone).")))
      << dialogs.MessageBoxes[2].Text.toStdString();
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/x%20y/a%20b.txt")));
  EXPECT_TRUE(Temp.Exists(QStringLiteral("tree/c%20d.txt")));

  Action("Clear")->trigger();
  EXPECT_FALSE(Action("UndoAll1")->isEnabled());
}

}  // namespace
