// The run log file written as the run goes, its exact names, reading it back
// and undoing whole runs from it.
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <fstream>
#ifndef _WIN32
#include <langinfo.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

#include "log/log_file_name.h"
#include "log/run_log_file.h"
#include "log/run_log_reader.h"
#include "log/run_log_undo.h"
#include "log/text_log.h"
#include "test_support.h"

namespace kestrin {
namespace {

using testing::PathFrom;
using testing::PathText;
using testing::ReadBytes;
using testing::ReadLogLines;
using testing::RecordingHost;
using testing::Sep;
using testing::TempFolder;
using testing::Utf16;
using testing::Utf8;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class RunLogTest : public testing::EngineTreeTest {
 protected:
  ~RunLogTest() override { std::setlocale(LC_ALL, "C"); }
  // Every file and folder below the tree with its content, sorted.
  std::vector<std::string> Snapshot() const { return testing::TreeSnapshot(root); }
  std::vector<RunLogContent> Logs(std::vector<std::u16string> paths) {
    std::vector<RunLogContent> logs(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_FALSE(ReadRunLog(paths[i], logs[i]));
    EXPECT_FALSE(OrderNewestFirst(logs));
    return logs;
  }
};

// Records every line an undo reports.
struct RecordingUndoHost : UndoHost {
  std::vector<std::string> lines;
  std::vector<UndoFault> faults;
  void LineDone(const UndoLineOutcome &outcome) override {
    lines.push_back(Utf8(outcome.line));
    faults.push_back(outcome.fault);
  }
};

TEST(EncodeLogLine, NamesAreExactWhateverTheLocaleAndInexactLinesAreMarked) {
  struct Case {
    std::u16string line;
    bool exact;
  };
#ifdef _WIN32
  // UTF-8 holds every name; only a lone surrogate cannot be written.
  const Case cases[] = {
      {u"Renamed: C:\\x\\caf\u00E9%20x -> caf\u00E9 x", true},
      {u"Renamed: C:\\x\\\u4E2D \U0001F3B5%20y -> \u4E2D \U0001F3B5 y", true},
      {u"Renamed: C:\\x\\\u0151%20z -> \u0151 z", true},
      {u"Renamed: C:\\x\\lone\xD800%20s -> lone\xD800 s", false},
      {u"Error renaming: C:\\x\\a%0Ab -> a\nb", false},
  };
  EXPECT_EQ(EncodeLogLine(cases[0].line), "Renamed: C:\\x\\caf\xC3\xA9%20x -> caf\xC3\xA9 x");
  EXPECT_EQ(EncodeLogLine(cases[2].line), "Renamed: C:\\x\\\xC5\x91%20z -> \xC5\x91 z");
  EXPECT_EQ(EncodeLogLine(cases[3].line), "Inexact: Renamed: C:\\x\\lone\xEF\xBF\xBD%20s -> lone\xEF\xBF\xBD s");
#else
  const Case cases[] = {
      {u"Renamed: /x/caf\u00E9%20x -> caf\u00E9 x", true},
      {u"Renamed: /x/\u4E2D \U0001F3B5%20y -> \u4E2D \U0001F3B5 y", true},
      {u"Renamed: /x/raw\xDCE9%20z -> raw\xDCE9 z", true},  // a byte that is not UTF-8
      {u"Renamed: /a\nb/x%20y -> x y", false},              // a folder with a line feed
  };
  for (const char *locale : {"C", "C.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
    EXPECT_EQ(EncodeLogLine(cases[0].line), "Renamed: /x/caf\xC3\xA9%20x -> caf\xC3\xA9 x") << locale;
    EXPECT_EQ(EncodeLogLine(cases[2].line), "Renamed: /x/raw\xE9%20z -> raw\xE9 z") << locale;
    EXPECT_EQ(EncodeLogLine(cases[3].line), "Inexact: Renamed: /a\u240Ab/x%20y -> x y") << locale;
  }
  std::setlocale(LC_ALL, "C");
#endif
  for (const Case &c : cases) {
    bool exact = !c.exact;
    const std::u16string back = DecodeLogLine(EncodeLogLine(c.line), exact, true);
    EXPECT_EQ(exact, c.exact) << Utf8(c.line);
    if (c.exact) {
      EXPECT_EQ(back, c.line);
    }
    EXPECT_FALSE(back.starts_with(kInexactLineMarker));
  }
}

// A rename's line is in the run's file before the next entry; the other
// lines (a new name that is taken, a name that cannot be) reach it in their
// order, at the latest by the save step.
TEST_F(RunLogTest, EveryRenameIsInTheRunsFileBeforeTheNextEntryAndEveryLineByTheEnd) {
  for (int i = 0; i < 20; ++i) Make("f%20" + std::to_string(i));
  for (int i = 0; i < 5; ++i) {
    Make("taken%20" + std::to_string(i));
    Make("taken " + std::to_string(i));
    Make("slash%2F" + std::to_string(i));
  }
  Make("sub%20dir/in%20side");
  std::u16string fileDuringRun;
  int checks = 0;
  host.onMessages = [&](RecordingHost &, int) {
    // The run's own file from its start, holding the lines so far in their
    // order, and every rename among them.
    fileDuringRun = engine.LogFileName();
    EXPECT_TRUE(fileDuringRun.ends_with(u".log"));
    const std::string file = ReadBytes(PathFrom(Utf8(fileDuringRun)));
    const std::string text = engine.GetTextLog().FileBytes();
    EXPECT_TRUE(text.starts_with(file)) << file;
    for (const std::u16string &line : engine.GetTextLog().Lines()) {
      if (line.starts_with(u"Renamed: ")) {
        EXPECT_NE(file.find(Utf8(line) + "\r\n"), std::string::npos) << Utf8(line);
      }
    }
    ++checks;
  };
  EXPECT_EQ(engine.Run(host).outcome, RunOutcome::Completed);
  EXPECT_GT(checks, 20);
  EXPECT_EQ(engine.LogFileName(), fileDuringRun);
  EXPECT_EQ(engine.GetTextLog().Lines().size(), 32u) << LogText();
  // The end-of-run content, as saving the whole text log gives it.
  EXPECT_EQ(LogText(), engine.GetTextLog().LineBytes());
  const fs::path saved = temp.path() / "whole.log";
  EXPECT_FALSE(engine.GetTextLog().SaveToFile(Utf16(PathText(saved))));
  EXPECT_EQ(LogText(), ReadLogLines(saved));
}

TEST(RunLogFile, ALineWrittenAheadCountsOnlyOnceCommitted) {
  TempFolder temp;
  const std::u16string path = temp.folder() + u"run.log";
  RunLogFile file;
  ASSERT_FALSE(file.Open(path, RunLogFile::Mode::CreateNew));
  EXPECT_FALSE(file.WriteAhead(u"Renamed: /t/a%20 -> a "));
  EXPECT_EQ(ReadBytes(temp.path() / "run.log"), "Renamed: /t/a%20 -> a \r\n");  // there if killed now
  file.CommitAhead();
  EXPECT_FALSE(file.WriteAhead(u"Renamed: /t/long%20name -> long name"));
  EXPECT_FALSE(file.AppendLine(u"Error renaming: /t/long%20name -> long name"));  // covers it
  EXPECT_FALSE(file.WriteAhead(u"Renamed: /t/b%20 -> b "));  // never committed
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(ReadBytes(temp.path() / "run.log"),
            "Renamed: /t/a%20 -> a \r\nError renaming: /t/long%20name -> long name\r\n");
  bool exists = false;
  EXPECT_TRUE(file.Open(path, RunLogFile::Mode::CreateNew, &exists));
  EXPECT_TRUE(exists);
}

TEST_F(RunLogTest, UndoDuringASecondRunGoesIntoThatRunsFile) {
  Make("first%20one");
  engine.Run(host);
  const std::u16string firstLog = engine.LogFileName();
  const std::string firstText = LogText();
  TLogRecord first = host.records.at(0);

  Make("second%20one");
  bool undone = false;
  host.onMessages = [&](RecordingHost &, int) {
    if (undone) return;
    undone = true;
    const UndoResult result = engine.UndoDoThisRename(first);
    EXPECT_EQ(result.outcome, UndoOutcome::Renamed);
    EXPECT_FALSE(result.saveError);
  };
  engine.Run(host);
  EXPECT_TRUE(undone);
  EXPECT_NE(engine.LogFileName(), firstLog);
  EXPECT_EQ(ReadLogLines(PathFrom(Utf8(firstLog))), firstText);
  // The undo's line first (it came during the count pass), then the run's.
  EXPECT_TRUE(LogText().starts_with("Renamed: " + Root() + "first one -> first%20one\r\n")) << LogText();
  EXPECT_NE(LogText().find("Renamed: " + Root() + "second%20one -> second one\r\n"), std::string::npos);
  EXPECT_EQ(LogText(), engine.GetTextLog().LineBytes());

  // After the run an undo adds its line to the end of the same file.
  EXPECT_EQ(engine.UndoDoThisRename(host.records.back()).outcome, UndoOutcome::Renamed);
  EXPECT_EQ(LogText(), engine.GetTextLog().LineBytes());
  EXPECT_EQ(ReadLogLines(PathFrom(Utf8(firstLog))), firstText);
}

TEST_F(RunLogTest, AHostThatNeedsARunLogRenamesNothingWithoutOne) {
  struct NeedsLog : RecordingHost {
    bool RunsOnlyWithRunLog() override { return true; }
  } needy;
  needy.folders = host.folders;
  temp.MakeFile("blocker");
  engine.SetLogFolder(temp.folder() + u"blocker/logs");
  Make("x%20y");
  const RunResult result = engine.Run(needy);
  EXPECT_EQ(result.outcome, RunOutcome::LogSaveFailed);
  EXPECT_TRUE(result.notStarted);
  EXPECT_NE(Utf8(result.errorMessage).find("Cannot create file \"" + PathText(temp.path() / "blocker")),
            std::string::npos) << Utf8(result.errorMessage);
  EXPECT_EQ(temp.Names("tree"), (Names{"x%20y"}));
  // The window's run goes on; that its log is not kept is said at the end.
  EXPECT_EQ(engine.Run(host).outcome, RunOutcome::LogSaveFailed);
  EXPECT_EQ(temp.Names("tree"), (Names{"x y"}));
}

#ifndef _WIN32
// A write the disk refuses part-way leaves the file at its last whole line,
// and the whole lines that did reach the disk are counted.
TEST(RunLogFile, AFailedWriteLeavesTheFileAtItsLastWholeLine) {
  TempFolder temp;
  testing::SmallDisk disk(temp.path() / "disk");
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  const std::u16string line = u"Renamed: /t/" + std::u16string(61, u'n') + u"%20x -> x";  // 84 bytes with CR LF
  const std::string bytes = EncodeLogLine(line) + "\r\n";
  ASSERT_EQ(bytes.size(), 84u);
  struct Case {
    const char *name;
    bool oneLineAtATime;
  };
  for (const Case c : {Case{"lines.log", true}, Case{"block.log", false}}) {
    RunLogFile file;
    ASSERT_FALSE(file.Open(Utf16(PathText(disk.path() / c.name)), RunLogFile::Mode::CreateNew));
    std::optional<std::u16string> error;
    if (c.oneLineAtATime) {
      for (int i = 0; i < 1000 && !error; ++i) error = file.AppendLine(line);
    } else {
      std::string block;
      for (int i = 0; i < 1000; ++i) block += bytes;
      error = file.Write(block);
    }
    ASSERT_TRUE(error) << c.name;
    EXPECT_NE(Utf8(*error).find("Cannot write file \"" + PathText(disk.path() / c.name) + "\""), std::string::npos)
        << Utf8(*error);
    EXPECT_EQ(file.AppendLine(u"Found: /t/y%20 -> y "), error);  // nothing more after a failure
    EXPECT_EQ(file.Close(), error);
    const std::string text = ReadBytes(disk.path() / c.name);
    EXPECT_GT(text.size(), 0u) << c.name;
    EXPECT_EQ(text.size() % bytes.size(), 0u) << c.name;
    EXPECT_EQ(file.Size(), text.size()) << c.name;
    EXPECT_TRUE(text.ends_with("\r\n")) << c.name;
    fs::remove(disk.path() / c.name);
  }
}

// A window's run whose log disk fills up stops at the failed write: every
// rename on disk has its line, the log ends with a whole line, the message
// names the log file, and an undo of that log brings the whole tree back.
TEST_F(RunLogTest, ARunStopsAtTheFirstFailedLogWrite) {
  testing::SmallDisk disk(temp.path() / "logdisk");
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  engine.SetLogFolder(Utf16(PathText(disk.path())));
  const std::string padding(40, 'p');
  for (int i = 0; i < 255; ++i) Make(padding + "%20" + std::to_string(1000 + i));
  const std::vector<std::string> before = Snapshot();
  ASSERT_FALSE(host.RunsOnlyWithRunLog());  // as the windows are

  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::LogSaveFailed);
  EXPECT_TRUE(result.stoppedForRunLog);
  EXPECT_FALSE(result.notStarted);
  const std::string logName = Utf8(engine.LogFileName());
  EXPECT_TRUE(logName.starts_with(PathText(disk.path()))) << logName;
  EXPECT_NE(Utf8(result.errorMessage).find("Cannot write file \"" + logName + "\""), std::string::npos)
      << Utf8(result.errorMessage);
  EXPECT_NE(Utf8(result.errorMessage).find("No space left on device"), std::string::npos);

  const std::string log = LogText();
  ASSERT_TRUE(log.ends_with("\r\n"));
  size_t lines = 0;
  for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) ++lines;
  size_t renamed = 0;
  for (const std::string &name : Listing()) renamed += name.find("%20") == std::string::npos;
  EXPECT_GT(renamed, 10u);
  EXPECT_LT(renamed, 255u);  // stopped, not carried on without a record
  EXPECT_EQ(lines, renamed);
  EXPECT_EQ(host.records.size(), renamed);

  RecordingUndoHost undo;
  const UndoCounts done = CarryOutUndo(Logs({engine.LogFileName()}), undo);
  EXPECT_EQ(done.undone, renamed);
  EXPECT_EQ(Snapshot(), before);
}

// A test run's lines reach its file in batches: a log disk that fills up
// still ends the run with the error that names the file, and the file keeps
// the whole lines that fitted, in their order.
TEST_F(RunLogTest, ATestRunWhoseLogDiskFillsUpSaysSoAndKeepsWholeLines) {
  testing::SmallDisk disk(temp.path() / "logdisk");
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  engine.SetLogFolder(Utf16(PathText(disk.path())));
  const std::string padding(40, 'p');
  for (int i = 0; i < 400; ++i) Make(padding + "%20" + std::to_string(1000 + i));
  host.testMode = true;

  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::LogSaveFailed);
  const std::string logName = Utf8(engine.LogFileName());
  EXPECT_NE(Utf8(result.errorMessage).find("Cannot write file \"" + logName + "\""), std::string::npos)
      << Utf8(result.errorMessage);
  const std::string log = LogText();
  EXPECT_TRUE(log.ends_with("\r\n"));
  EXPECT_GT(log.size(), 1000u);
  EXPECT_TRUE(engine.GetTextLog().LineBytes().starts_with(log));
  EXPECT_EQ(Listing().size(), 400u);  // a test run renames nothing
}
#endif  // !_WIN32

TEST(ParseRenamedLine, FolderIsCertainAndNamesHoldingTheArrowGiveEveryReading) {
  const std::u16string folder = Utf16(Sep("/t/a -> b/"));
#ifdef _WIN32
  const std::u16string full = u"C:" + folder;
#else
  const std::u16string full = folder;
#endif
  struct Case {
    std::u16string line;
    bool exact;
    std::vector<std::pair<std::u16string, std::u16string>> splits;
  };
  const Case cases[] = {
      {u"Renamed: " + full + u"x%20y -> x y", true, {{u"x%20y", u"x y"}}},
#ifdef _WIN32
      // No Windows name holds '>' or '?': what the code page could not hold.
      {u"Renamed: " + full + u"p -> q%20r -> p -> q r", false, {}},
      {u"Renamed: " + full + u"?%20y -> ? y", false, {}},
#else
      {u"Renamed: " + full + u"p -> q%20r -> p -> q r", true,
       {{u"p", u"q%20r -> p -> q r"}, {u"p -> q%20r", u"p -> q r"}, {u"p -> q%20r -> p", u"q r"}}},
#endif
      {u"Renamed: relative" + folder + u"x%20y -> x y", false, {{u"x%20y", u"x y"}}},
  };
  for (const Case &c : cases) {
    const std::optional<LoggedRename> rename = ParseRenamedLine(c.line, true);
    ASSERT_TRUE(rename) << Utf8(c.line);
    EXPECT_EQ(rename->exact, c.exact) << Utf8(c.line);
    if (c.exact) {
      EXPECT_EQ(rename->folder, full);
    }
    std::vector<std::pair<std::u16string, std::u16string>> splits;
    for (const RenameSplit &split : rename->splits) splits.emplace_back(split.name, split.newName);
    EXPECT_EQ(splits, c.splits) << Utf8(c.line);
  }
  EXPECT_FALSE(ParseRenamedLine(u"Found: " + full + u"x%20y -> x y", true));
  EXPECT_FALSE(ParseRenamedLine(u"Error renaming: " + full + u"x%20y -> x y", true));
  EXPECT_FALSE(ParseRenamedLine(u"Renamed: " + full + u"x%20y -> x y", false)->exact);
}

// Logs start with the UTF-8 byte-order mark on Windows and are read as UTF-8
// wherever they carry it; a Windows log without it is an older one in the
// ANSI code page, whose inexact lines are still refused.
TEST(ReadRunLog, ByteOrderMarkMeansUtf8AndOlderLogsStillRead) {
  TempFolder temp;
#ifdef _WIN32
  const std::string folder = "C:\\x\\";
#else
  const std::string folder = "/x/";
#endif
  struct Case {
    const char *name;
    std::string bytes;
    std::vector<std::pair<std::u16string, bool>> renames;  // first name, exact
  };
  std::vector<Case> cases = {
      {"utf8.log",
       "\xEF\xBB\xBFRenamed: " + folder + "\xC5\x91%20a -> \xC5\x91 a\r\nRenamed: " + folder +
           "\xE4\xB8\xAD\xF0\x9F\x8E\xB5%20b -> \xE4\xB8\xAD\xF0\x9F\x8E\xB5 b\r\n",
       {{u"\u0151%20a", true}, {u"\u4E2D\U0001F3B5%20b", true}}},
      {"empty-run.log", "\xEF\xBB\xBF", {}},
  };
#ifdef _WIN32
  if (GetACP() == 1252)
    cases.push_back({"ansi.log",
                     "Renamed: " + folder + "caf\xE9%20x -> caf\xE9 x\r\nInexact: Renamed: " + folder +
                         "?%20y -> ? y\r\n",
                     {{u"caf\u00E9%20x", true}, {u"?%20y -> ? y", false}}});
#endif
  for (const Case &c : cases) {
    const fs::path path = temp.path() / c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    RunLogContent content;
    ASSERT_FALSE(ReadRunLog(Utf16(PathText(path)), content)) << c.name;
    EXPECT_TRUE(content.isRunLog) << c.name;
    std::vector<std::pair<std::u16string, bool>> renames;
    for (const LoggedRename &rename : content.renames)
      renames.emplace_back(rename.exact ? rename.splits.front().name : rename.Line().substr(rename.Line().rfind(u'\\') + 1),
                           rename.exact);
    EXPECT_EQ(renames, c.renames) << c.name;
  }
}

TEST_F(RunLogTest, UndoOfTwoRunsReversesChainsAndFoldersNewestFirst) {
  Make("a%2541", "chain");         // run 1: a%41, run 2: aA
  Make("d%20one/x%20y", "inside");  // a folder renamed with its child
  Make("d%20one/keep", "kept");
  const std::vector<std::string> before = Snapshot();
  engine.Run(host);
  const std::u16string firstLog = engine.LogFileName();
  engine.Run(host);
  const std::u16string secondLog = engine.LogFileName();
  EXPECT_EQ(temp.Names("tree"), (Names{"aA", "d one"}));
  EXPECT_EQ(temp.Names("tree/d one"), (Names{"keep", "x y"}));

  // Given oldest first, taken newest first; the plan sees the chain through.
  const std::vector<RunLogContent> logs = Logs({firstLog, secondLog});
  const UndoCounts plan = PlanUndo(logs);
  EXPECT_EQ(plan.renames, 4u);
  EXPECT_EQ(plan.undone, 4u);
  EXPECT_EQ(temp.Names("tree"), (Names{"aA", "d one"}));  // the plan renames nothing

  RecordingUndoHost undo;
  const UndoCounts done = CarryOutUndo(logs, undo);
  EXPECT_EQ(done.undone, 4u);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(undo.lines.front(), "Renamed: " + Root() + "aA -> a%41");
  EXPECT_EQ(undo.lines.back(), "Renamed: " + Root() + "a%41 -> a%2541");
}

TEST_F(RunLogTest, UndoNeverTouchesWhatTookANameBackNorWhatIsBelowIt) {
  Make("a%2541", "renamed twice");
  engine.Run(host);
  const std::u16string firstLog = engine.LogFileName();
  engine.Run(host);
  const std::u16string secondLog = engine.LogFileName();
  // Someone makes a%41 anew: the second run's line cannot be undone, and the
  // first run's line must not rename the newcomer to a%2541.
  Make("a%41", "newcomer");
  const std::vector<RunLogContent> logs = Logs({firstLog, secondLog});
  const UndoCounts plan = PlanUndo(logs);
  EXPECT_EQ(plan.faults[size_t(UndoFault::TargetExists)], 1u);
  EXPECT_EQ(plan.faults[size_t(UndoFault::Blocked)], 1u);
  RecordingUndoHost undo;
  EXPECT_EQ(CarryOutUndo(logs, undo).undone, 0u);
  EXPECT_EQ(undo.faults, (std::vector<UndoFault>{UndoFault::TargetExists, UndoFault::Blocked}));
  EXPECT_EQ(undo.lines[0], "Error renaming: " + Root() + "aA -> a%41");
  EXPECT_EQ(ReadBytes(root / "a%41"), "newcomer");
  EXPECT_EQ(ReadBytes(root / "aA"), "renamed twice");
}

#ifndef _WIN32  // Windows names cannot hold '>'
TEST_F(RunLogTest, AmbiguousLineIsReportedAndNeverGuessed) {
  Make("p -> q%20r", "one");
  engine.Run(host);
  EXPECT_EQ(temp.Names("tree"), (Names{"p -> q r"}));
  // Read back, the disk tells which reading is right.
  std::vector<TLogRecord> records;
  ASSERT_FALSE(LoadRunLogRecords(engine.LogFileName(), records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], MakeLogRecord({}, Utf16(Root()), u"p -> q%20r", u"p -> q r", LogEntryKind::Renamed));

  Make("q r", "two");  // now a second reading names an entry too
  records.clear();
  ASSERT_FALSE(LoadRunLogRecords(engine.LogFileName(), records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].IsFileEntry);
  EXPECT_EQ(records[0].ImageIndex, kImageFailed);
  RecordingUndoHost undo;
  EXPECT_EQ(CarryOutUndo(Logs({engine.LogFileName()}), undo).undone, 0u);
  EXPECT_EQ(undo.faults, (std::vector<UndoFault>{UndoFault::Ambiguous}));
  EXPECT_EQ(temp.Names("tree"), (Names{"p -> q r", "q r"}));
}

#endif  // !_WIN32

TEST_F(RunLogTest, LoadedRecordsUndoAndRedoLikeTheRunsOwn) {
  Make("x%20y", "x");
  Make("e%0Af");  // refused: an error line, not loaded
  engine.Run(host);
  RenameEngine later(temp.folder() + u"logs");
  std::vector<TLogRecord> records;
  ASSERT_FALSE(LoadRunLogRecords(engine.LogFileName(), records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], host.records.at(0).OriginalName == u"x%20y" ? host.records[0] : host.records[1]);
  EXPECT_EQ(later.UndoDoThisRename(records[0]).outcome, UndoOutcome::Renamed);
  EXPECT_TRUE(temp.Exists("tree/x%20y"));
  EXPECT_TRUE(LoadRunLogRecords(temp.folder() + u"missing.log", records));
}

// A loaded run is listed newest first: undone in the order shown, an entry
// comes back before the folder it lies in, and the whole run is taken back.
TEST_F(RunLogTest, LoadedRecordsComeNewestFirstAndUndoInTheOrderShown) {
  Make("d%20one/x%20y", "inside");
  Make("d%20one/keep", "kept");
  const std::vector<std::string> before = Snapshot();
  engine.Run(host);
  RenameEngine later(temp.folder() + u"logs");
  std::vector<TLogRecord> records;
  ASSERT_FALSE(LoadRunLogRecords(engine.LogFileName(), records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].OriginalName, u"x%20y");  // the rename made last
  EXPECT_EQ(records[1].OriginalName, u"d%20one");
  for (TLogRecord &record : records) EXPECT_EQ(later.UndoDoThisRename(record).outcome, UndoOutcome::Renamed);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace kestrin

namespace kestrin {
namespace {

// Run logs in the order their runs ran: by the names their lines share, then
// by the start time in their file names; never by the order given.
TEST(RunLogOrder, ByTheNamesTheirLinesShareThenByTheirStartTimes) {
  testing::TempFolder temp;
  const std::string dir = PathText(temp.path()) + testing::kSep;
#ifndef _WIN32
  std::tm early{}, late{};
  early.tm_year = 126, early.tm_mon = 11, early.tm_mday = 16, early.tm_hour = 9, early.tm_min = 59, early.tm_sec = 58;
  late = early, late.tm_hour = 10, late.tm_min = 0, late.tm_sec = 1;
  const auto dated = [&](const std::tm &moment) {
    return Utf8(DatedLogFileName(u"Process ", Utf16(dir), moment, nl_langinfo(D_FMT), nl_langinfo(T_FMT))).substr(dir.size());
  };
  const std::string earlyName = dated(early), lateName = dated(late);
  const std::string sameSecond = Utf8(NumberedLogFileName(Utf16(earlyName), 2));
#endif
  struct Log {
    std::string name;
    std::vector<std::string> lines;  // "old -> new" in dir
  };
  struct OrderCase {
    const char *what;
    std::vector<Log> given;
    std::vector<std::string> newestFirst;  // empty: cannot be ordered
  };
  const std::vector<OrderCase> cases = {
      {"a chain, later run given first", {{"b.log", {"a%20b -> a b"}}, {"a.log", {"a%2520b -> a%20b"}}}, {"b.log", "a.log"}},
      {"a run and its undo say nothing by their lines", {{"run.log", {"x%20y -> x y"}}, {"undo.log", {"x y -> x%20y"}}}, {}},
      {"a circle of three", {{"p.log", {"p -> q"}}, {"q.log", {"q -> r"}}, {"r.log", {"r -> p"}}}, {}},
      {"nothing shared, no times", {{"one.log", {"m%20n -> m n"}}, {"two.log", {"u%20v -> u v"}}}, {}},
#ifndef _WIN32
      {"nothing shared, by start time", {{earlyName, {"m%20n -> m n"}}, {lateName, {"u%20v -> u v"}}}, {lateName, earlyName}},
      {"the same second, by number", {{sameSecond, {"m%20n -> m n"}}, {earlyName, {"u%20v -> u v"}}}, {sameSecond, earlyName}},
      {"lines before start times", {{earlyName, {"a%20b -> a b"}}, {lateName, {"a%2520b -> a%20b"}}}, {earlyName, lateName}},
#endif
  };
  for (const OrderCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RunLogContent> logs(c.given.size());
    for (size_t i = 0; i < c.given.size(); ++i) {
      std::ofstream out(PathFrom(dir + c.given[i].name), std::ios::binary);
      for (const std::string &line : c.given[i].lines) out << "Renamed: " << dir << line << "\r\n";
      out.close();
      ASSERT_FALSE(ReadRunLog(Utf16(dir + c.given[i].name), logs[i]));
    }
    const std::optional<std::u16string> error = OrderNewestFirst(logs);
    if (c.newestFirst.empty()) {
      ASSERT_TRUE(error);
      EXPECT_NE(error->find(u"cannot be ordered"), std::u16string::npos);
      EXPECT_EQ(Utf8(logs[0].path), dir + c.given[0].name);  // left as given
      continue;
    }
    ASSERT_FALSE(error) << Utf8(*error);
    std::vector<std::string> order;
    for (const RunLogContent &log : logs) order.push_back(Utf8(log.path).substr(dir.size()));
    EXPECT_EQ(order, c.newestFirst);
  }
}

}  // namespace
}  // namespace kestrin
