#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <clocale>
#include <ctime>
#include <map>

#include "control_characters.h"
#include "log/log_file_name.h"
#include "platform/file_system.h"
#include "test_support.h"

namespace kestrin {
namespace {

using testing::PathFrom;
using testing::PathText;
using testing::ReadBytes;
using testing::ReadLogLines;
using testing::RecordingHost;
using testing::Utf16;
using testing::Utf8;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

using FolderRunTest = testing::EngineTreeTest;

TEST_F(FolderRunTest, RenamesFilesAndFoldersAndWalksRenamedFolders) {
  Make("My%20Song.mp3", "music");
  Make("a%20b/in%20ner.txt");
  Make("a%20b/deep%2Dr/x%41");
  Make(".dot%20file");
  Make("plain.txt");

  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.found, 6);
  EXPECT_EQ(result.filesTotal, 5);
  EXPECT_EQ(Listing(), (Names{".dot file", "My Song.mp3", "a b", "plain.txt"}));
  EXPECT_EQ(ReadBytes(root / "My Song.mp3"), "music");
  // The folder was walked under its new name, down to the bottom.
  EXPECT_EQ(Listing("a b"), (Names{"deep-r", "in ner.txt"}));
  EXPECT_EQ(Listing("a b/deep-r"), (Names{"xA"}));
  EXPECT_EQ(host.statuses.back(), u"Found: 6 files.");
  EXPECT_EQ(host.statuses.front(), u"Counting files...");
  EXPECT_EQ(host.statuses[1], u"Processing files...");
  EXPECT_EQ(host.statuses[2], Utf16(Root()));
  EXPECT_EQ(host.maximumSeen, 5);  // one step per file, folders excluded
  EXPECT_EQ(host.lastProgress, 0);

  const std::vector<std::string> lines = host.TextLinesUtf8();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Renamed: " + At("a b/in%20ner.txt -> in ner.txt")),
            lines.end())
      << "inner line missing";
  for (const TLogRecord &record : host.records) {
    EXPECT_TRUE(record.IsFileEntry);
    EXPECT_EQ(record.ImageIndex, kImageRenamed);
    EXPECT_TRUE(fs::exists(PathFrom(Utf8(record.Folder + record.NewName)))) << Utf8(record.NewName);
  }
}

// The process pass takes a folder's listing from the count pass only while
// the folder is unchanged: an entry added or removed in between, even with
// the folder's modification time put back, is handled as a fresh listing
// shows it.
TEST_F(FolderRunTest, AFolderChangedBetweenTheCountAndTheRunIsListedAgain) {
  struct Case {
    const char *folder;
    const char *added;    // made after the count pass, or nullptr
    const char *removed;  // removed after the count pass, or nullptr
    bool timeKept;        // the folder's modification time put back after the change
    Names after;
  };
  const Case cases[] = {
      {"same", nullptr, nullptr, false, {"x a", "x b"}},
      {"added", "new%20c", nullptr, false, {"new c", "x a", "x b"}},
      {"removed", nullptr, "x%20b", false, {"x a"}},
      {"added-time-kept", "new%20c", nullptr, true, {"new c", "x a", "x b"}},
  };
  // Old enough that the count pass keeps what it lists. Windows reads every
  // folder again in the process pass, and a folder's time cannot be set
  // through the file API there: the cases run with the times as they are.
#ifdef _WIN32
  const auto backdate = [](const fs::path &) {};
#else
  const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto backdate = [old](const fs::path &folder) { fs::last_write_time(folder, old); };
#endif
  for (const Case &c : cases) {
    Make(std::string(c.folder) + "/x%20a");
    Make(std::string(c.folder) + "/x%20b");
    backdate(root / c.folder);
  }
  backdate(root);

  bool changed = false;
  host.onMessages = [&](RecordingHost &h, int) {
    if (changed || std::find(h.statuses.begin(), h.statuses.end(), u"Processing files...") == h.statuses.end())
      return;
    changed = true;
    for (const Case &c : cases) {
      if (c.added) Make(std::string(c.folder) + "/" + c.added);
      if (c.removed) fs::remove(root / c.folder / c.removed);
      if (c.timeKept) backdate(root / c.folder);
    }
  };
  const RunResult result = Run();
  ASSERT_TRUE(changed);
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.filesTotal, 8);  // as counted before the changes
  EXPECT_EQ(result.found, 9);
  EXPECT_TRUE(host.failures.empty());
  for (const Case &c : cases) EXPECT_EQ(Listing(c.folder), c.after) << c.folder;
  const std::vector<std::string> lines = host.TextLinesUtf8();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Renamed: " + At("added-time-kept/new%20c -> new c")),
            lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "Renamed: " + At("removed/x%20b -> x b")), lines.end());
}

TEST_F(FolderRunTest, TestModeReportsEverythingAndRenamesNothing) {
  Make("sub%20dir/file%21");
  Make("top%2Fslash");
  host.testMode = true;
  const RunResult result = Run();
  EXPECT_EQ(result.found, 3);
  EXPECT_EQ(Listing(), (Names{"sub%20dir", "top%2Fslash"}));
  EXPECT_EQ(Listing("sub%20dir"), (Names{"file%21"}));
  const std::vector<std::string> lines = host.TextLinesUtf8();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Found: " + At("sub%20dir/file%21 -> file!")),
            lines.end());
  const auto found = std::find_if(host.records.begin(), host.records.end(),
                                  [](const TLogRecord &r) { return r.NewName == u"file%21"; });
  ASSERT_NE(found, host.records.end());
  EXPECT_EQ(found->OriginalName, u"file!");
  EXPECT_EQ(found->ImageIndex, kImageFound);
  EXPECT_EQ(found->Folder, Utf16(At("sub%20dir/")));
}

// Test mode foresees every refusal the real run makes before it asks the
// file system: the same failed lines, text-log lines and reasons, and found
// lines exactly for the renames the real run then makes.
TEST_F(FolderRunTest, TestModeFailsWhatTheRealRunRefusesWithTheSameReasons) {
  struct Case {
    const char *name;
    bool refusedOnWindows, refusedEverywhere;
  };
  const Case cases[] = {
      {"%43ON", true, false},          {"CON%2Etxt", true, false},     {"nul%2Etxt", true, false},
      {"com1%2Elog", true, false},     {"a%2Ab.txt", true, false},     {"q%3Fmark.txt", true, false},
      {"col%3Aon.txt", true, false},   {"dot%2E", true, false},        {"trail%20", true, false},
      {"lt%3Cgt%3E.txt", true, false}, {"pipe%7Cx", true, false},      {"quote%22x", true, false},
      {"half%2Fhalf.txt", true, true}, {"back%5Cslash", true, true},   {"bell%07", true, true},
      {"fine%20one.txt", false, false}, {"CONSOLE%20x", false, false}, {"x%2Econ", false, false},
  };
#ifdef _WIN32
  const auto refused = [](const Case &c) { return c.refusedOnWindows; };
#else
  const auto refused = [](const Case &c) { return c.refusedEverywhere; };
#endif
  for (const Case &c : cases) Make(c.name, c.name);
  const Names before = Listing();

  struct Outcome {
    std::vector<std::string> failed, failureLines, reasons, done;
  };
  const auto runOnce = [&](bool testMode) {
    RecordingHost run;
    run.folders = host.folders;
    run.testMode = testMode;
    EXPECT_EQ(engine.Run(run).outcome, RunOutcome::Completed);
    Outcome outcome;
    for (const TLogRecord &record : run.records) {
      const std::string name = Utf8(testMode && record.ImageIndex == kImageFound ? record.NewName : record.OriginalName);
      (record.ImageIndex == kImageFailed ? outcome.failed : outcome.done).push_back(name);
    }
    for (const std::string &line : run.TextLinesUtf8())
      if (line.starts_with("Error renaming: ")) outcome.failureLines.push_back(line);
    for (const RecordingHost::Failure &failure : run.failures)
      outcome.reasons.push_back(Utf8(failure.path + u" -> " + failure.newName + u": " + failure.reason));
    for (auto *list : {&outcome.failed, &outcome.failureLines, &outcome.reasons, &outcome.done})
      std::sort(list->begin(), list->end());
    return outcome;
  };
  const Outcome test = runOnce(true);
  EXPECT_EQ(Listing(), before);
  const Outcome real = runOnce(false);

  Names expectedFailed, expectedDone;
  for (const Case &c : cases) (refused(c) ? expectedFailed : expectedDone).push_back(c.name);
  std::sort(expectedFailed.begin(), expectedFailed.end());
  std::sort(expectedDone.begin(), expectedDone.end());
  EXPECT_EQ(test.failed, expectedFailed);
  EXPECT_EQ(test.done, expectedDone);
  EXPECT_EQ(test.failed, real.failed);
  EXPECT_EQ(test.failureLines, real.failureLines);
  EXPECT_EQ(test.reasons, real.reasons);
  EXPECT_EQ(test.done, real.done);
  EXPECT_EQ(test.reasons.size(), expectedFailed.size());
  for (const std::string &reason : test.reasons) EXPECT_FALSE(reason.ends_with(": ")) << reason;
}

TEST_F(FolderRunTest, CollisionsAndRefusedTargetsFailAndLoseNothing) {
  Make("a b", "existing");
  Make("a%20b", "second");
  Make("x%2Fy", "slash");
  Make("x%5Cy", "backslash");
  Make("x%00y", "nul");
  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.found, 4);
  EXPECT_EQ(Listing(), (Names{"a b", "a%20b", "x%00y", "x%2Fy", "x%5Cy"}));
  EXPECT_EQ(ReadBytes(root / "a b"), "existing");
  ASSERT_EQ(host.records.size(), 4u);
  for (const TLogRecord &record : host.records) EXPECT_EQ(record.ImageIndex, kImageFailed);
  const std::vector<std::string> lines = host.TextLinesUtf8();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Error renaming: " + Root() + "a%20b -> a b"),
            lines.end());
}

TEST_F(FolderRunTest, ControlCharactersInDecodedNamesAreRefused) {
  struct Case {
    const char *name;
    const char *shownTarget;  // as the run log file shows it
  };
  const Case refused[] = {
      {"lf%0Aname", "lf\u240Aname"}, {"cr%0Dname", "cr\u240Dname"}, {"soh%01name", "soh\u2401name"},
      {"tab%09name", "tab\u2409name"}, {"us%1Fname", "us\u241Fname"}, {"del%7Fname", "del\u2421name"},
      // C1 controls: NEL (U+0085) is a line break to Unicode-aware readers.
      {"c1%80name", "c1<U+0080>name"}, {"nel%85name", "nel<U+0085>name"}, {"apc%9Fname", "apc<U+009F>name"},
  };
  for (const Case &c : refused) Make(c.name);
  // Characters that Linux allows stay allowed.
  Make("blank%20name");
  Make("tilde%7Ename");
#ifndef _WIN32
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);  // the run log file in UTF-8
#endif
  const RunResult result = Run();
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(result.found, 11);
  EXPECT_EQ(Listing(), (Names{"apc%9Fname", "blank name", "c1%80name", "cr%0Dname", "del%7Fname",
                              "lf%0Aname", "nel%85name", "soh%01name", "tab%09name", "tilde~name",
                              "us%1Fname"}));
  int failed = 0;
  for (const TLogRecord &record : host.records) failed += record.ImageIndex == kImageFailed;
  EXPECT_EQ(failed, 9);
  ASSERT_EQ(host.failures.size(), 9u);
  for (const RecordingHost::Failure &failure : host.failures)
    EXPECT_EQ(failure.reason.rfind(u"the new name holds the control character U+00", 0), 0u)
        << Utf8(failure.reason);

  // Every text-log line is one line of the run log file, also to readers
  // that take U+0085 as a line break.
  const std::string log = ReadLogLines(PathFrom(Utf8(engine.LogFileName())));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 11) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), 11) << log;
  EXPECT_EQ(log.find("\xC2\x85"), std::string::npos) << log;
#ifndef _WIN32  // the ANSI code page of the Windows run log has no control pictures
  for (const Case &c : refused) {
    const std::string line = "Error renaming: " + Root() + c.name + " -> " + c.shownTarget + "\r\n";
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
#endif
}

TEST_F(FolderRunTest, FailedRenamesTellTheHostWhy) {
  Make("a b", "existing");
  Make("a%20b", "second");
  Make("x%2Fy");
#ifndef _WIN32
  // A name that holds a control character already can never be repaired.
  Make("bell\x07 x%20y");
#endif
  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  std::map<std::u16string, RecordingHost::Failure> byPath;
  for (const RecordingHost::Failure &failure : host.failures) byPath[failure.path] = failure;
  const std::u16string exists = byPath[Utf16(Root() + "a%20b")].reason;
  EXPECT_FALSE(exists.empty());
  EXPECT_EQ(exists, platform::ErrorText(
#ifdef _WIN32
                        ERROR_ALREADY_EXISTS
#else
                        EEXIST
#endif
                        ));
  EXPECT_EQ(byPath[Utf16(Root() + "a%20b")].newName, u"a b");
  EXPECT_EQ(byPath[Utf16(Root() + "x%2Fy")].reason, u"the new name holds \"/\" or \"\\\"");
#ifndef _WIN32
  EXPECT_EQ(byPath[Utf16(Root() + "bell\x07 x%20y")].reason,
            u"the new name holds the control character U+0007");
  EXPECT_EQ(host.failures.size(), 3u);
#else
  EXPECT_EQ(host.failures.size(), 2u);
#endif
  // Each failure comes right after its line.
  EXPECT_EQ(host.records.size(), host.textLines.size());
}

#ifndef _WIN32
// A folder the walk cannot list is said, as a message line of the log with
// the system's reason, and told to the host; the walk goes on past it. The
// run is made by an ordinary user (root may list any folder): a child
// process that gives up root first.
TEST_F(FolderRunTest, FolderThatCannotBeListedIsReportedAndTheWalkGoesOn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  Make("locked/in%20side");
  Make("open%20dir/x%20y");
  Make("z%20z");
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(temp.path()))
    ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(temp.path().c_str(), 65534, 65534), 0);
  fs::permissions(root / "locked", fs::perms::owner_write | fs::perms::owner_exec);
  const std::string locked = Root() + "locked/";
  const pid_t child = fork();
  if (child == 0) {
    // Each check is one bit of the exit status.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
    const RunResult result = Run();
    int failed = 0;
    if (result.outcome != RunOutcome::Completed || result.unreadableFolders != 1) failed |= 1;
    const std::string line = "Cannot read folder \"" + locked + "\". " + Utf8(platform::ErrorText(EACCES));
    const auto message = std::find_if(host.records.begin(), host.records.end(), [&](const TLogRecord &r) {
      return !r.IsFileEntry && Utf8(r.Message) == line && r.ImageIndex == kImageFailed;
    });
    if (message == host.records.end()) failed |= 2;
    if (std::count(host.textLines.begin(), host.textLines.end(), Utf16(line)) != 1) failed |= 4;
    if (host.unreadable.size() != 1 || Utf8(host.unreadable[0]) != locked) failed |= 8;
    if (Listing() != Names{"locked", "open dir", "z z"} || Listing("open dir") != Names{"x y"}) failed |= 16;
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  fs::permissions(root / "locked", fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
}
#endif

#ifndef _WIN32  // Windows allows no control characters in names
// An entry inside a folder whose path holds a control character would get a
// log line that cannot name it exactly, so nothing could undo the rename
// from the log: it is refused before renaming, with its reason.
TEST_F(FolderRunTest, RenamesTheLogCannotNameExactlyAreRefused) {
  struct Case {
    const char *folder;
    const char16_t *reason;
  };
  const Case cases[] = {
      {"line\nfeed", u"the path holds the control character U+000A, which its run log line cannot name exactly"},
      {"carriage\rreturn", u"the path holds the control character U+000D, which its run log line cannot name exactly"},
      {"next\xC2\x85line", u"the path holds the control character U+0085, which its run log line cannot name exactly"},
      {"tab\tbed", u"the path holds the control character U+0009, which its run log line cannot name exactly"},
  };
  for (const Case &c : cases) Make(std::string(c.folder) + "/x%20y");
  Make("plain/x%20y");
  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(Listing("plain"), (Names{"x y"}));
  ASSERT_EQ(host.failures.size(), std::size(cases));
  for (const Case &c : cases) {
    EXPECT_EQ(Listing(c.folder), (Names{"x%20y"})) << c.folder;
    const std::u16string path = Utf16(Root() + c.folder + "/x%20y");
    const auto failure = std::find_if(host.failures.begin(), host.failures.end(),
                                      [&](const RecordingHost::Failure &f) { return f.path == path; });
    ASSERT_NE(failure, host.failures.end()) << c.folder;
    EXPECT_EQ(failure->reason, c.reason);
  }
  // Every line of the log that names a rename names it exactly.
  const std::string log = ReadLogLines(PathFrom(Utf8(engine.LogFileName())));
  EXPECT_EQ(log.find("Inexact: Renamed: "), std::string::npos) << log;
}
#endif

#ifndef _WIN32
// A bind mount shows a folder a second time, or the tree inside itself: each
// folder is walked once, so no name is decoded twice and the walk ends.
TEST_F(FolderRunTest, AFolderShownTwiceByABindMountIsWalkedOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to bind-mount";
  Make("a/x%2541", "once");  // decoded once: x%41, twice: xA
  temp.MakeFolder("tree/b");
  temp.MakeFolder("tree/loop");
  struct Mount {
    fs::path at;
    bool mounted;
    Mount(const fs::path &from, const fs::path &to)
        : at(to), mounted(mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0) {}
    ~Mount() {
      if (mounted) umount2(at.c_str(), MNT_DETACH);
    }
  };
  const Mount second(root / "a", root / "b"), loop(root, root / "loop");
  if (!second.mounted || !loop.mounted) GTEST_SKIP() << "cannot bind-mount here";
  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.found, 1);
  EXPECT_EQ(Listing("a"), (Names{"x%41"}));
  EXPECT_EQ(host.records.size(), 1u);
}
#endif

TEST_F(FolderRunTest, MessagesShowControlCharactersInPathsVisibly) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows allows no control characters in names";
#else
  Make("sub\nfolder/bad%4G\xC2\x85name");  // U+0085 in UTF-8
  Make("sub\nfolder/zz%20z");
  host.folders = {Utf16(Root())};
  Run();
  EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(), Utf16(Root() + "sub\u240Afolder/")),
            host.statuses.end());
  for (const std::u16string &status : host.statuses) EXPECT_FALSE(ContainsControlCharacter(status));
  const auto message = std::find_if(host.records.begin(), host.records.end(),
                                    [](const TLogRecord &r) { return !r.IsFileEntry; });
  ASSERT_NE(message, host.records.end());
  EXPECT_EQ(message->Message,
            u"Invalid URL encoded character (%4G) at position 4 bad%4G<U+0085>name");

  // The end-of-name error names the entry's path.
  Make("end\rx/Track%2");
  host.folders = {Utf16(At("end\rx/"))};
  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::EndOfNameError);
  EXPECT_EQ(Utf8(result.errorMessage),
            "Error decoding URL style (%XX) encoded string at position 6 " + At("end\u240Dx/Track%2"));
#endif
}

TEST_F(FolderRunTest, FoldersThatAreNotFullPathsAreNeverWalked) {
  Make("x%20y");
  // Relative to the current folder each of these would reach the tree, and
  // an empty one with the delimiter added would be the root.
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  host.folders = {u"", u".", u"./", Utf16(root.filename().string()), u"../" + Utf16(root.filename().string())};
  fs::current_path(root.parent_path());
  host.folders.push_back(u"tree/");
  const RunResult result = Run();
  fs::current_path(previous);
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.filesTotal, 0);
  EXPECT_EQ(result.found, 0);
  EXPECT_EQ(Listing(), (Names{"x%20y"}));
  EXPECT_EQ(host.statuses.back(), u"Found: 0 files.");
}

TEST_F(FolderRunTest, ARunNeverOverwritesAnotherRunsLogFile) {
  // Another program's runs left files for this second and the next ones, so
  // the runs below fall into a second that already has a run log file.
  const fs::path logs = temp.path() / "logs";
  fs::create_directories(logs);
#ifndef _WIN32
  const std::string dateFormat = nl_langinfo(D_FMT), timeFormat = nl_langinfo(T_FMT);
#endif
  std::vector<fs::path> others;
  for (std::time_t at = std::time(nullptr), end = at + 30; at <= end; ++at) {
    std::tm moment{};
#ifdef _WIN32
    localtime_s(&moment, &at);
    const char16_t *const userFormat = nullptr;  // the user's own, as a run takes it
    const std::u16string name =
        DatedLogFileName(u"Process ", temp.folder() + u"logs/", moment, userFormat, userFormat);
#else
    localtime_r(&at, &moment);
    const std::u16string name = DatedLogFileName(u"Process ", temp.folder() + u"logs/", moment,
                                                 dateFormat.c_str(), timeFormat.c_str());
#endif
    others.push_back(PathFrom(Utf8(name)));
    temp.MakeFile("logs/" + PathText(others.back().filename()), "other run\r\n");
  }

  Make("first%20one");
  Run();
  const std::u16string firstLog = engine.LogFileName();
  EXPECT_TRUE(firstLog.ends_with(u" (2).log")) << Utf8(firstLog);
  EXPECT_EQ(ReadLogLines(PathFrom(Utf8(firstLog))), "Renamed: " + Root() + "first%20one -> first one\r\n");

  Make("second%20one");
  Run();
  const std::u16string secondLog = engine.LogFileName();
  EXPECT_NE(secondLog, firstLog);
  EXPECT_EQ(ReadLogLines(PathFrom(Utf8(secondLog))), "Renamed: " + Root() + "second%20one -> second one\r\n");

  // Undo writes the latest run's own file again, and only that one.
  ASSERT_EQ(host.records.size(), 2u);
  EXPECT_EQ(engine.UndoDoThisRename(host.records[1]).outcome, UndoOutcome::Renamed);
  EXPECT_EQ(engine.LogFileName(), secondLog);
  EXPECT_EQ(ReadLogLines(PathFrom(Utf8(secondLog))), "Renamed: " + Root() + "second%20one -> second one\r\n" +
                                            "Renamed: " + Root() + "second one -> second%20one\r\n");
  EXPECT_EQ(ReadLogLines(PathFrom(Utf8(firstLog))), "Renamed: " + Root() + "first%20one -> first one\r\n");
  for (const fs::path &other : others) EXPECT_EQ(ReadBytes(other), "other run\r\n") << other;
}

TEST_F(FolderRunTest, TwoNamesDecodingAlikeFirstWinsSecondFails) {
  Make("c%20d", "one");
  Make("c%20%64", "two");
  Run();
  const Names names = Listing();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "c d");
  ASSERT_EQ(host.records.size(), 2u);
  EXPECT_EQ(host.records[0].ImageIndex, kImageRenamed);
  EXPECT_EQ(host.records[1].ImageIndex, kImageFailed);
  EXPECT_EQ(ReadBytes(root / "c d"), Utf8(host.records[0].OriginalName) == "c%20d" ? "one" : "two");
}

// POSIX only: symbolic links and names that are not UTF-8 (the Windows
// cases are in folder_run_win32_test.cpp).
#ifndef _WIN32
TEST_F(FolderRunTest, SymbolicLinksAreRenamedButNeverFollowed) {
  Make("real/f%20one");
  fs::create_directory_symlink(root, root / "real" / "loop%20link");
  fs::create_directory_symlink(root / "real", root / "real%20link");
  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.found, 3);
  EXPECT_EQ(result.filesTotal, 3);  // the two links count as files
  EXPECT_TRUE(fs::is_symlink(root / "real" / "loop link"));
  EXPECT_TRUE(fs::is_symlink(root / "real link"));
  EXPECT_EQ(Listing("real"), (Names{"f one", "loop link"}));
}

TEST_F(FolderRunTest, NameWithInvalidUtf8BytesStillRenames) {
  Make("caf\xE9%20x.mp3");
  Run();
  EXPECT_EQ(Listing(), (Names{"caf\xE9 x.mp3"}));
}
#endif  // !_WIN32

TEST_F(FolderRunTest, FoldsOnlyChangedNamesAndOnlyWithoutUnicode) {
  Make("\xC3\xA9t\xC3\xA9%20a");  // été%20a
  Make("\xC3\xA9t\xC3\xA9");       // été: no escape, never folded
  Make("b\xC3\xA1r%20x");          // bár%20x
  // The option is read for each entry: switch it on after the first entry.
  host.onMessages = [](RecordingHost &h, int) { h.unicode = !h.records.empty(); };
  Run();
  const Names names = Listing();
  ASSERT_EQ(host.records.size(), 2u);
  EXPECT_EQ(Utf8(host.records[0].NewName).find("\xC3"), std::string::npos);
  EXPECT_NE(Utf8(host.records[1].NewName).find("\xC3"), std::string::npos);
  EXPECT_NE(std::find(names.begin(), names.end(), "\xC3\xA9t\xC3\xA9"), names.end());
}

TEST_F(FolderRunTest, Utf8SequencesDecodedFromTheEntryTheOptionIsOnFor) {
  Make("a/Caf%C3%A9%20x");
  Make("b/Caf%C3%A9%20x");
  host.folders = {Utf16(At("a/")), Utf16(At("b/"))};
  // Off by default; switched on once the walk has reached the second folder.
  host.onMessages = [&](RecordingHost &h, int) { h.utf8 = h.statuses.back() == Utf16(At("b/")); };
  const RunResult result = Run();
  EXPECT_EQ(result.found, 2);
  EXPECT_EQ(temp.Names("tree/a"), (Names{"Caf%C3%A9 x"}));
  EXPECT_EQ(temp.Names("tree/b"), (Names{"Cafe x"}));  // decoded, then folded
  EXPECT_EQ(host.TextLinesUtf8().back(), "Renamed: " + At("b/Caf%C3%A9%20x -> Cafe x"));
}

#ifndef _WIN32  // names that are not UTF-8 exist on POSIX only
TEST_F(FolderRunTest, Utf8SequencesNextToBytesThatAreNotUtf8RenameAndUndoLosslessly) {
  const std::string original = "caf\xE9%C3%A9 \xC3%A9.mp3";
  Make(original, "music");
  host.utf8 = true;
  host.unicode = true;
  Run();
  const std::string renamed = "caf\xE9\xC3\xA9 \xC3%A9.mp3";
  EXPECT_EQ(Listing(), Names{renamed});
  EXPECT_EQ(ReadBytes(root / renamed), "music");
  ASSERT_EQ(host.records.size(), 1u);
  EXPECT_EQ(Utf8(host.records[0].NewName), renamed);
  EXPECT_EQ(engine.UndoDoThisRename(host.records[0]).outcome, UndoOutcome::Renamed);
  EXPECT_EQ(Listing(), Names{original});
}
#endif

TEST_F(FolderRunTest, InvalidEscapeReportedAndNameKept) {
  Make("ab%4G.txt");
  Make("a%20b%4G");
  Run();
  EXPECT_EQ(Listing(), (Names{"a b%4G", "ab%4G.txt"}));
  const auto messages = std::count_if(host.records.begin(), host.records.end(),
                                      [](const TLogRecord &r) { return !r.IsFileEntry; });
  EXPECT_EQ(messages, 2);
  const std::vector<std::string> lines = host.TextLinesUtf8();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Invalid URL encoded character (%4G) at position 3 ab%4G.txt"),
            lines.end());
  for (const TLogRecord &r : host.records)
    if (!r.IsFileEntry) {
      EXPECT_EQ(r.ImageIndex, kImageFailed);
      EXPECT_TRUE(r.Folder.empty());
    }
}

TEST_F(FolderRunTest, WritesDatedRunLogWithCrLf) {
  Make("x%20y");
  Run();
  const std::u16string logFile = engine.LogFileName();
  EXPECT_EQ(logFile.rfind(temp.folder() + u"logs" + platform::kPathDelimiter + u"Process ", 0), 0u) << Utf8(logFile);
  EXPECT_EQ(logFile.substr(logFile.size() - 4), u".log");
  EXPECT_EQ(ReadLogLines(PathFrom(Utf8(logFile))), "Renamed: " + Root() + "x%20y -> x y\r\n");
}

TEST_F(FolderRunTest, EmptyFolderListWritesEmptyLog) {
  host.folders.clear();
  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(host.statuses.back(), u"Found: 0 files.");
  EXPECT_EQ(ReadLogLines(PathFrom(Utf8(engine.LogFileName()))), "");
}

TEST_F(FolderRunTest, LogFolderThatCannotBeMadeIsReportedByName) {
  temp.MakeFile("blocker");
  engine.SetLogFolder(temp.folder() + u"blocker/logs");
  Make("x%20y");
  const RunResult result = Run();
  EXPECT_EQ(Listing(), (Names{"x y"}));
  const std::u16string folder = temp.folder() + u"blocker/logs" + platform::kPathDelimiter;
  EXPECT_EQ(engine.LogFileName(), folder);
  EXPECT_EQ(result.outcome, RunOutcome::LogSaveFailed);
  EXPECT_EQ(Utf8(result.errorMessage).rfind(Utf8(u"Cannot create folder \"" + folder + u"\". "), 0), 0u)
      << Utf8(result.errorMessage);
  EXPECT_EQ(host.statuses.back(), u"Saving log...");
}

TEST_F(FolderRunTest, EndOfNameErrorEndsRunButSavesWhatWasDone) {
  Make("a/first%20one");
  Make("b/Track%2");
  Make("c/later%20one");
  host.folders = {Utf16(Root() + "a"), Utf16(At("b/")), Utf16(At("c/"))};
  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::EndOfNameError);
  EXPECT_EQ(Utf8(result.errorMessage),
            "Error decoding URL style (%XX) encoded string at position 6 " + At("b/Track%2"));
  EXPECT_FALSE(result.logSaveError);
  EXPECT_EQ(temp.Names("tree/a"), (Names{"first one"}));
  EXPECT_EQ(temp.Names("tree/c"), (Names{"later%20one"}));
  EXPECT_EQ(host.statuses.back(), Utf16(At("b/")));
  EXPECT_EQ(host.lastProgress, 0);
  EXPECT_EQ(ReadLogLines(PathFrom(Utf8(engine.LogFileName()))),
            "Renamed: " + At("a/first%20one -> first one\r\n"));
}

TEST_F(FolderRunTest, StopRenamesNothingInThisOrAnyLaterFolder) {
  Make("a/x%20one");
  Make("b/y%20two");
  host.folders = {Utf16(At("a/")), Utf16(At("b/"))};
  host.onMessages = [](RecordingHost &h, int) { h.stop = true; };
  const RunResult result = Run();
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.found, 0);
  EXPECT_EQ(temp.Names("tree/a"), (Names{"x%20one"}));
  EXPECT_EQ(temp.Names("tree/b"), (Names{"y%20two"}));
  EXPECT_EQ(host.statuses.back(), u"Found: 0 files.");
}

TEST_F(FolderRunTest, FolderListReadBetweenListedFoldersAndMissingOnesSkipped) {
  Make("a/x%20one");
  Make("b/y%20two");
  host.folders = {Utf16(At("missing/")), Utf16(At("a/"))};
  bool added = false;
  // Add a folder while the process pass walks: it is handled at its turn.
  host.onMessages = [&](RecordingHost &h, int) {
    if (!added && h.statuses.size() > 2) {
      h.folders.push_back(Utf16(At("b/")));
      added = true;
    }
  };
  const RunResult result = Run();
  EXPECT_EQ(result.found, 2);
  EXPECT_EQ(temp.Names("tree/b"), (Names{"y two"}));
}

TEST_F(FolderRunTest, NoRecursionStaysInListedFolder) {
  Make("sub%20a/x%20y");
  host.recurse = false;
  Run();
  EXPECT_EQ(Listing(), (Names{"sub a"}));
  EXPECT_EQ(Listing("sub a"), (Names{"x%20y"}));
}

}  // namespace
}  // namespace kestrin
