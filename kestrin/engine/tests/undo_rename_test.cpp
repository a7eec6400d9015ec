/*
 * Tests for RenameEngine::UndoDoThisRename. Each successful call renames a record's new name back
 * to its old one on disk, swaps the two names in the record, and appends a "Renamed:" line to the
 * run log, so a second call redoes the rename. The tests cover found lines from test mode, an
 * existing target, a vanished source, a folder in the way, and message lines. They also cover undo
 * before any run, with and without a usable log folder, and new names that hold a separator or a
 * control character.
 */
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrin {
namespace {

using testing::ReadBytes;
using testing::Utf16;
using testing::Utf8;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class UndoRenameTest : public testing::EngineTreeTest {
 protected:
  // The trailing '/' is kept as given: the log file name is checked to start with "logs/Process ",
  // with no extra delimiter.
  UndoRenameTest() : EngineTreeTest(u"logs/") {}
};

// After the run the record reads "My%20Song.mp3" -> "My Song.mp3". The undo swaps the names and
// the redo swaps them back, so the log gains two lines after the run's own.
TEST_F(UndoRenameTest, UndoThenRedoOfRenamedLine) {
  temp.MakeFile("tree/My%20Song.mp3", "music");
  engine.Run(host);
  ASSERT_EQ(host.records.size(), 1u);
  TLogRecord record = host.records[0];
  // This copy is used to check that the redo restores every field of the record.
  const TLogRecord afterRun = record;

  UndoResult undo = engine.UndoDoThisRename(record);
  EXPECT_EQ(undo.outcome, UndoOutcome::Renamed);
  EXPECT_FALSE(undo.saveError);
  EXPECT_EQ(temp.Names("tree"), (Names{"My%20Song.mp3"}));
  EXPECT_EQ(record.OriginalName, u"My Song.mp3");
  EXPECT_EQ(record.NewName, u"My%20Song.mp3");
  EXPECT_EQ(record.ImageIndex, kImageRenamed);

  UndoResult redo = engine.UndoDoThisRename(record);
  EXPECT_EQ(redo.outcome, UndoOutcome::Renamed);
  EXPECT_EQ(temp.Names("tree"), (Names{"My Song.mp3"}));
  EXPECT_EQ(ReadBytes(root / "My Song.mp3"), "music");
  EXPECT_EQ(record, afterRun);
  EXPECT_EQ(LogText(), "Renamed: " + Root() + "My%20Song.mp3 -> My Song.mp3\r\n"
                       "Renamed: " + Root() + "My Song.mp3 -> My%20Song.mp3\r\n"
                       "Renamed: " + Root() + "My%20Song.mp3 -> My Song.mp3\r\n");
}

// Test mode renames nothing. Undoing the found line carries out its rename without swapping the
// names, and marks the record as renamed. A second call then reverses it like any renamed line.
TEST_F(UndoRenameTest, FoundLineIsCarriedOutThenUndoneLikeARenamedOne) {
  temp.MakeFile("tree/a%20b");
  host.testMode = true;
  engine.Run(host);
  TLogRecord record = host.records.at(0);
  EXPECT_EQ(engine.UndoDoThisRename(record).outcome, UndoOutcome::Renamed);
  EXPECT_EQ(temp.Names("tree"), (Names{"a b"}));
  EXPECT_EQ(record.OriginalName, u"a%20b");
  EXPECT_EQ(record.NewName, u"a b");
  EXPECT_EQ(record.ImageIndex, kImageRenamed);
  EXPECT_EQ(engine.UndoDoThisRename(record).outcome, UndoOutcome::Renamed);
  EXPECT_EQ(temp.Names("tree"), (Names{"a%20b"}));
}

TEST_F(UndoRenameTest, ExistingFileRefusedWithDialogTextAndNothingChanges) {
  temp.MakeFile("tree/a b", "first");
  temp.MakeFile("tree/a%20b", "second");
  engine.Run(host);
  // The run's rename failed because "a b" already existed.
  TLogRecord record = host.records.at(0);  // the failed line
  const TLogRecord before = record;
  const std::string logBefore = LogText();
  const UndoResult result = engine.UndoDoThisRename(record);
  EXPECT_EQ(result.outcome, UndoOutcome::TargetExists);
  EXPECT_EQ(Utf8(result.dialogText),
            "File with a same name already exists!\r\n" + Root() + "a%20b");
  // On TargetExists the record, the log and both files stay as they were.
  EXPECT_EQ(record, before);
  EXPECT_EQ(LogText(), logBefore);
  EXPECT_EQ(ReadBytes(root / "a b"), "first");
}

TEST_F(UndoRenameTest, VanishedSourceOrFolderTargetFailsWithErrorLine) {
  temp.MakeFile("tree/x%20y");
  temp.MakeFile("tree/d%20e");
  engine.Run(host);
  ASSERT_EQ(host.records.size(), 2u);
  // The walk gives no fixed record order, so each record is picked by its original name.
  TLogRecord vanished = host.records[0].OriginalName == u"x%20y" ? host.records[0] : host.records[1];
  TLogRecord blocked = host.records[0].OriginalName == u"x%20y" ? host.records[1] : host.records[0];
  fs::remove(root / "x y");
  // A folder now holds the name the undo of "d e" wants. Unlike an existing file, this ends in
  // Failed, not TargetExists.
  temp.MakeFolder("tree/d%20e");  // a folder of the wanted name

  const UndoResult result = engine.UndoDoThisRename(vanished);
  EXPECT_EQ(result.outcome, UndoOutcome::Failed);
  // textLogLine has no line end. The log file holds the same text followed by "\r\n".
  EXPECT_EQ(Utf8(result.textLogLine), "Error renaming: " + Root() + "x y -> x%20y");
  EXPECT_EQ(vanished.ImageIndex, kImageFailed);
  EXPECT_EQ(vanished.OriginalName, u"x%20y");
  EXPECT_FALSE(result.failureReason.empty());  // the system's words for a missing source

  EXPECT_EQ(engine.UndoDoThisRename(blocked).outcome, UndoOutcome::Failed);
  EXPECT_TRUE(fs::exists(root / "d e"));
  EXPECT_NE(LogText().find("Error renaming: " + Root() + "x y -> x%20y\r\n"), std::string::npos);
}

// A message entry names no file, so the call changes neither the record nor the text log.
TEST_F(UndoRenameTest, MessageLineDoesNothing) {
  TLogRecord message = MakeLogRecord(u"Invalid URL encoded character (%4G) at position 3 ab%4G",
                                     {}, {}, {}, LogEntryKind::Message);
  const TLogRecord before = message;
  EXPECT_EQ(engine.UndoDoThisRename(message).outcome, UndoOutcome::NotAFileLine);
  EXPECT_EQ(message, before);
  EXPECT_TRUE(engine.GetTextLog().Lines().empty());
}

// Lines loaded from an earlier run's log can be undone before any run: the
// undo is recorded in a dated run log file of its own. Where no such file can
// be made, the rename stands and saving fails.
TEST_F(UndoRenameTest, WithoutAnyRunTheUndoStartsARunLogOrTheRenameStandsAndSavingFails) {
  temp.MakeFile("tree/p q");
  // This record is shaped like a renamed line loaded from an earlier log: "p%20q" became "p q".
  TLogRecord record = MakeLogRecord({}, Utf16(Root()), u"p%20q", u"p q", LogEntryKind::Renamed);
  UndoResult result = engine.UndoDoThisRename(record);
  EXPECT_EQ(result.outcome, UndoOutcome::Renamed);
  EXPECT_FALSE(result.saveError);
  EXPECT_EQ(temp.Names("tree"), (Names{"p%20q"}));
  // In the log folder as the engine was given it ("logs/").
  EXPECT_EQ(engine.LogFileName().rfind(temp.folder() + u"logs/Process ", 0), 0u);
  EXPECT_EQ(LogText(), "Renamed: " + Root() + "p q -> p%20q\r\n");
  // This redo is appended to the same dated log file rather than starting a new one.
  EXPECT_EQ(engine.UndoDoThisRename(record).outcome, UndoOutcome::Renamed);  // the redo joins it
  EXPECT_EQ(LogText(), "Renamed: " + Root() + "p q -> p%20q\r\nRenamed: " + Root() + "p%20q -> p q\r\n");

  // The regular file "blocker" keeps "blocker/logs" from becoming a folder, so no run log can be
  // made. The rename of "p q" back to "p%20q" still happens and only saveError reports the
  // problem.
  temp.MakeFile("blocker");
  RenameEngine blocked(temp.folder() + u"blocker/logs");
  result = blocked.UndoDoThisRename(record);
  EXPECT_EQ(result.outcome, UndoOutcome::Renamed);
  EXPECT_TRUE(result.saveError);
  EXPECT_EQ(temp.Names("tree"), (Names{"p%20q"}));
}

TEST_F(UndoRenameTest, RefusedTargetNameIsNotHandedToThePlatform) {
  temp.MakeFile("tree/safe");
  // The undo target "../escaped" holds '/', so it is refused with the reason text before any
  // rename is tried.
  TLogRecord record = MakeLogRecord({}, Utf16(Root()), u"../escaped", u"safe", LogEntryKind::Renamed);
  const UndoResult result = engine.UndoDoThisRename(record);
  EXPECT_EQ(result.outcome, UndoOutcome::Failed);
  EXPECT_EQ(result.failureReason, u"the new name holds \"/\" or \"\\\"");
  EXPECT_EQ(temp.Names("tree"), (Names{"safe"}));
  EXPECT_FALSE(temp.Exists("escaped"));

  // A found line (test mode) whose decoded name holds a C1 control.
  TLogRecord found = MakeLogRecord({}, Utf16(Root()), u"safe", u"nel\u0085name", LogEntryKind::Found);
  // Carrying out a found line renames to its NewName, which holds U+0085 here, so it is refused
  // and the tree keeps "safe".
  const UndoResult done = engine.UndoDoThisRename(found);
  EXPECT_EQ(done.outcome, UndoOutcome::Failed);
  EXPECT_EQ(done.failureReason, u"the new name holds the control character U+0085");
  EXPECT_EQ(temp.Names("tree"), (Names{"safe"}));
}

}  // namespace
}  // namespace kestrin
