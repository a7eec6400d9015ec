// "Undo All" on a loaded run: the plan said first, then the run taken back
// on real files, logged as kestrin-cli --undo logs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "UndoAll.h"
#include "platform/native_names.h"
#include "testing/temp_folder.h"

namespace fs = std::filesystem;
using kestrin::platform::FromNativeName;

namespace {

// One scenario for Undo All. It holds the tree built beforehand, the run log claiming renames in
// that tree, and what the plan, the outcome, the tree afterwards and the undo's own log should
// show.
struct TUndoAllCase {
  const char *Name;
  std::vector<const char *> Entries;     // made before the undo (a trailing '/' makes a folder)
  std::vector<const char *> LogLines;    // "Renamed: " lines, {} for the folder, oldest first
  bool CutLast;                          // the last line has no line end
  const char *PlanLine;                  // the plan's second line
  // Status is the outcome's summary line, and Error tells whether the outcome also carries an
  // error text.
  const char *Status;
  bool Error;
  std::vector<const char *> After;       // entries there after the undo
  size_t UndoLogLines;                   // "Renamed: " lines in the undo's own log
};

class UndoAllTest : public ::testing::TestWithParam<TUndoAllCase> {
 protected:
  void SetUp() override {
    fs::create_directories(Dir / "tree");
    fs::create_directories(Dir / "logs");
  }
  // Tree ends with the separator, so every "{}" in a log line expands to a full path inside the
  // tree.
  std::string Tree() const { return (Dir / "tree").string() + static_cast<char>(fs::path::preferred_separator); }
  std::u16string Folder(const std::string &line) const {
    std::string text = line;
    // Each "{}" is replaced with the tree's path, and the result is converted to the program's
    // UTF-16 form.
    for (size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, Tree());
    return FromNativeName(text);
  }
  kestrin::testing::TempFolder Temp;
  const fs::path &Dir = Temp.path();
};

TEST_P(UndoAllTest, PlansThenTakesTheRunBack) {
  const TUndoAllCase &c = GetParam();
  // Entries are made in the order listed, so a folder exists before the files put in it.
  for (const std::string entry : c.Entries) {
    if (entry.back() == '/') fs::create_directories(Dir / "tree" / entry);
    else std::ofstream(Dir / "tree" / entry) << "x";
  }
  const fs::path runLog = Dir / "logs" / "Process 2026-01-02 03-04-05.log";
  {
    // Binary mode writes "\r\n" as given on every platform, so the log's line ends are the same
    // everywhere.
    std::ofstream out(runLog, std::ios::binary);
    for (size_t i = 0; i < c.LogLines.size(); ++i) {
      std::string line = c.LogLines[i];
      for (size_t at; (at = line.find("{}")) != std::string::npos;) line.replace(at, 2, Tree());
      // With CutLast the final line gets no line end, like a log whose writing stopped partway.
      out << line << (c.CutLast && i + 1 == c.LogLines.size() ? "" : "\r\n");
    }
  }
  kestrin::TLoadedRun run;
  EXPECT_FALSE(run.HasRun());
  run.Loaded(FromNativeName(runLog.string()));
  ASSERT_TRUE(run.HasRun());
  const kestrin::TUndoAllPlan plan = run.Plan();
  ASSERT_FALSE(plan.Error);
  // The count in the plan's first line is every Renamed line read, the cut one included.
  EXPECT_EQ(plan.Text, u"Undo of " + FromNativeName(std::to_string(c.LogLines.size())) + u" renames from " +
                           FromNativeName(runLog.string()) + u", newest first.\n" + FromNativeName(c.PlanLine) +
                           u"\n\nUndo them?");
  // The plan renames nothing.
  for (const std::string entry : c.Entries) EXPECT_TRUE(fs::exists(Dir / "tree" / entry)) << entry;

  // CarryOut writes its own log into the folder it is given, here the same folder as the run log.
  const kestrin::TUndoAllOutcome outcome = run.CarryOut(FromNativeName((Dir / "logs").string()));
  EXPECT_EQ(outcome.Status, FromNativeName(c.Status));
  EXPECT_EQ(outcome.Error.has_value(), c.Error);
  // There is one outcome line per log line, whether that rename was undone or not.
  EXPECT_EQ(outcome.Lines.size(), c.LogLines.size());
  size_t entries = 0;
  // Every file and folder at any depth is counted, so an extra entry left behind fails the count
  // check.
  for (const auto &entry : fs::recursive_directory_iterator(Dir / "tree")) (void)entry, ++entries;
  EXPECT_EQ(entries, c.After.size());
  for (const std::string entry : c.After) EXPECT_TRUE(fs::exists(Dir / "tree" / entry)) << entry;

  // The undo's own log, beside the run's, holds a line for each rename made.
  size_t undoLogs = 0, renamed = 0;
  for (const auto &file : fs::directory_iterator(Dir / "logs")) {
    // Only files whose names start with "Undo " are taken as the undo's log.
    if (file.path().filename().string().rfind("Undo ", 0) != 0) continue;
    ++undoLogs;
    std::ifstream in(file.path());
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a Windows log's byte-order mark
      renamed += line.rfind("Renamed: ", 0) == 0;
    }
  }
  EXPECT_EQ(undoLogs, 1u);
  EXPECT_EQ(renamed, c.UndoLogLines);
  // The plan is used once: a second Undo All plans again.
  EXPECT_TRUE(run.CarryOut(FromNativeName((Dir / "logs").string())).Lines.empty());
}

// FolderThenItsFile is undone newest first: the file inside "x y" goes back to "a%20b" before the
// folder becomes "x%20y". In TakenNameIsKept, "a%20b" already exists, so "a b" stays and only "c
// d" goes back. In NeverCarriedOutCountsAsUndone, "c%20d" already holds its old name, so it counts
// as undone without a rename, and the undo log gets one line. In CutLastLineIsNotActedOn, "x" is
// left alone.
const TUndoAllCase UndoAllCases[] = {
    {"FolderThenItsFile",
     {"x y/", "x y/a b"},
     {"Renamed: {}x%20y -> x y", "Renamed: {}x y/a%20b -> a b"},
     false,
     "Nothing stands in the way.",
     "Undone: 2 of 2 renames.",
     false,
     {"x%20y/", "x%20y/a%20b"},
     2},
    {"TakenNameIsKept",
     {"a b", "a%20b", "c d"},
     {"Renamed: {}a%20b -> a b", "Renamed: {}c%20d -> c d"},
     false,
     "Not undoable: 1 target exists.",
     "Undone: 1 of 2 renames.",
     true,
     {"a b", "a%20b", "c%20d"},
     1},
    {"NeverCarriedOutCountsAsUndone",
     {"a b", "c%20d"},
     {"Renamed: {}a%20b -> a b", "Renamed: {}c%20d -> c d"},
     false,
     "Nothing stands in the way.",
     "Undone: 2 of 2 renames.",
     false,
     {"a%20b", "c%20d"},
     1},
    {"CutLastLineIsNotActedOn",
     {"a b", "x"},
     {"Renamed: {}a%20b -> a b", "Renamed: {}x%20y -> x"},
     true,
     "Not undoable: 1 cut line.",
     "Undone: 1 of 2 renames.",
     true,
     {"a%20b", "x"},
     1},
};

// Each instance is named after its case's Name field.
INSTANTIATE_TEST_SUITE_P(Cases, UndoAllTest, ::testing::ValuesIn(UndoAllCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// A Plan made before any Loaded call is an error, and CarryOut then undoes nothing. Loading a file
// with no run-log lines, or a file that does not exist, also makes the plan an error.
TEST(UndoAllErrors, NothingLoadedOrNotARunLog) {
  kestrin::TLoadedRun run;
  EXPECT_TRUE(run.Plan().Error);
  EXPECT_TRUE(run.CarryOut(u"/nonexistent").Lines.empty());
  const kestrin::testing::TempFolder temp;
  const fs::path notes = temp.MakeFile("notes.txt", "shopping list\n");
  run.Loaded(FromNativeName(notes.string()));
  const kestrin::TUndoAllPlan plan = run.Plan();
  ASSERT_TRUE(plan.Error);
  EXPECT_NE(plan.Error->find(u"is not a run log"), std::u16string::npos);
  run.Loaded(FromNativeName((temp.path() / "missing.log").string()));
  EXPECT_TRUE(run.Plan().Error);
}

}  // namespace
