// TVantrelDialog with the stand-in dialog library beside the test program
// (VANTREL_EXPECT_BOUND 1), or with a build of it that lacks an entry point,
// or with none at all (0): then Qt's own dialogs stand in, the folder kind
// included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "ModalDialogs.h"
#include "TempFolder.h"
#include "VantrelDefs.h"

namespace {

// Each binding assertion compares against this, so one test source checks both the bound and the
// unbound build.
constexpr bool ExpectBound = VANTREL_EXPECT_BOUND;

// The flag and an explicit reload must both agree with the build: a bound library stays bound, and
// an unbound one does not become bound by trying again.
TEST(VANTREL_SUITE, BindsAllEightEntryPointsOrNone) {
  TVantrelDialog dialog(nullptr);
  EXPECT_EQ(dialog.LibraryBound(), ExpectBound);
  EXPECT_EQ(dialog.LoadDialogLibrary(), ExpectBound);  // tried again while unbound
}

TEST(VANTREL_SUITE, FolderDialogGivesTheChosenFolderWithItsDelimiter) {
  TTempFolder temp;
  const QString album = temp.MakeFolder(QStringLiteral("Music/Album"));
  TModalDialogs dialogs;
  QString seenTitle, seenDirectory;
  // The handler runs inside Execute(), called from the poll of TModalDialogs, so it can record how
  // the dialog was set up before answering it.
  dialogs.OnFileDialog = [&](QFileDialog &fileDialog) {
    seenTitle = fileDialog.windowTitle();
    // absolutePath() ends without '/', so one is added to compare it with InitialDir, which ends
    // with one.
    seenDirectory = fileDialog.directory().absolutePath() + u'/';
    // album ends with '/', and chopped(1) gives the dialog the bare folder name; the expectations
    // below check that the delimiter comes back in FileName, Path() and Files().
    ChooseFolder(fileDialog, album.chopped(1));
  };
  TVantrelDialog dialog(nullptr);
  dialog.DialogType = vdtFolderDialog;
  dialog.DialogTitle = QStringLiteral("Add a folder");
  dialog.InitialDir = temp.Path() + QStringLiteral("Music/");
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialogs.FileDialogsSeen, 1);
  EXPECT_EQ(seenTitle, QStringLiteral("Add a folder"));
  EXPECT_EQ(seenDirectory, dialog.InitialDir);
  EXPECT_EQ(dialog.Path(), album);
  EXPECT_EQ(dialog.FileName, album);
  EXPECT_EQ(dialog.Files(), QStringList{album});
  EXPECT_EQ(dialog.FileCount(), 1);
}

// The first Execute fills FileName and Files(); the second is rejected, to show which of these a
// cancel clears and which it keeps.
TEST(VANTREL_SUITE, CancelledDialogLeavesFilesEmpty) {
  TTempFolder temp;
  const QString folder = temp.MakeFolder(QStringLiteral("First"));
  TModalDialogs dialogs;
  dialogs.OnFileDialog = [&](QFileDialog &fileDialog) { ChooseFolder(fileDialog, folder.chopped(1)); };
  TVantrelDialog dialog(nullptr);
  dialog.DialogType = vdtFolderDialog;
  ASSERT_TRUE(dialog.Execute());
  ASSERT_FALSE(dialog.Files().isEmpty());

  dialogs.OnFileDialog = [](QFileDialog &fileDialog) { fileDialog.reject(); };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(dialog.Files().isEmpty());
  // After a cancel the filter index reads -1, whereas a new dialog starts at 0 (see
  // CreationValuesAndGUID).
  EXPECT_EQ(dialog.FilterIndex(), -1);
  EXPECT_EQ(dialog.FileName, folder);  // kept for the next dialog
  EXPECT_EQ(dialogs.FileDialogsSeen, 2);
}

TEST(VANTREL_SUITE, OpenDialogHandsOverFilterAndReturnsTheChoice) {
  TTempFolder temp;
  const QString file = temp.MakeFile(QStringLiteral("song.mp3"));
  TModalDialogs dialogs;
  QString seenFilter;
  dialogs.OnFileDialog = [&](QFileDialog &fileDialog) {
    seenFilter = fileDialog.selectedNameFilter();
    fileDialog.setDirectory(temp.Path());
    fileDialog.selectFile(file);
    static_cast<QDialog &>(fileDialog).accept();
  };
  TVantrelDialog dialog(nullptr);
  // The filter lists caption and pattern pairs separated by '|', with patterns joined by ';'.
  // Index 1 picks the second pair, which the file dialog must offer as "Audio (*.mp3 *.ogg)".
  dialog.Filter = QStringLiteral("Text files|*.txt|Audio|*.mp3;*.ogg");
  dialog.SetFilterIndex(1);
  dialog.InitialDir = temp.Path();
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(seenFilter, QStringLiteral("Audio (*.mp3 *.ogg)"));
  EXPECT_EQ(dialog.FileName, file);
  // Path() is the folder part of FileName, including its trailing '/'.
  EXPECT_EQ(dialog.Path(), temp.Path());
  EXPECT_EQ(dialog.Files(), QStringList{file});
  EXPECT_EQ(dialog.FilterIndex(), 1);
}

TEST(VANTREL_SUITE, PathIsTheFolderPartOfFileName) {
  struct Case {
    QString FileName, Path;
  };
  // A name ending in '/' is its own folder; otherwise the folder runs up to the last '/'. A bare
  // name such as "Album" has no folder part and gives an empty string.
  const Case cases[] = {
      {QStringLiteral("/music/Album/"), QStringLiteral("/music/Album/")},
      {QStringLiteral("/music/Album"), QStringLiteral("/music/")},
      {QStringLiteral("/"), QStringLiteral("/")},
      {QStringLiteral("Album"), QString()},
  };
  TVantrelDialog dialog(nullptr);
  for (const Case &c : cases) {
    dialog.FileName = c.FileName;
    EXPECT_EQ(dialog.Path(), c.Path) << c.FileName.toStdString();
  }
}

TEST(VANTREL_SUITE, CreationValuesAndGUID) {
  TVantrelDialog dialog(nullptr);
  EXPECT_EQ(dialog.DialogType, vdtOpenDialog);
  EXPECT_EQ(dialog.FilterIndex(), 0);
  EXPECT_EQ(dialog.MaxFiles, 100u);
  EXPECT_EQ(dialog.Options, 0u);
  // The GUID goes in lower case and must come back in upper case with its braces kept.
  dialog.SetDialogGUID(QStringLiteral("{a27b069b-e607-4e52-8013-6134f3eb3ec4}"));
  EXPECT_EQ(dialog.DialogGUID(), QStringLiteral("{A27B069B-E607-4E52-8013-6134F3EB3EC4}"));
}

#if VANTREL_EXPECT_BOUND  // only the library shows dialogs without waiting
// With ofNotModal, Execute returns true while the dialog stays open. The test then looks for it
// among the visible top-level file dialogs and checks that it is not modal.
TEST(VANTREL_SUITE, NotModalReturnsWhetherTheLibraryShowedIt) {
  TVantrelDialog dialog(nullptr);
  dialog.DialogType = vdtFolderDialog;
  dialog.Options = OptionBit(ofNotModal);
  EXPECT_TRUE(dialog.Execute());
  QFileDialog *shown = nullptr;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *fileDialog = qobject_cast<QFileDialog *>(widget); fileDialog && fileDialog->isVisible()) shown = fileDialog;
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->isModal());
  shown->close();  // deletes itself
}
#endif

}  // namespace
