// A tree deeper than the longest path the system takes (PATH_MAX): the walk
// goes by handle, so its deepest entries are found, renamed and logged with
// their full paths, and an undo reaches them again.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "log/run_log_reader.h"
#include "log/run_log_undo.h"
#include "test_support.h"

namespace kestrin::testing {
namespace {

// 2,500 folders of 3-character names: paths of about 10,000 bytes.
constexpr int kLevels = 2500;
// Levels that hold an escaped file besides the next folder (and the last).
// A tmpfs lists the folder first, so these files are renamed on the way back
// up, through descriptors opened again after the walk had closed them.
constexpr int kFileEvery = 250;

std::string LevelName(int level) {
  char name[8];
  std::snprintf(name, sizeof name, "d%02d", level % 100);
  return name;
}

// Opens each level from the one above; the descriptor of the last one asked
// for, or -1.
int OpenLevel(const fs::path &top, int level) {
  int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; folder >= 0 && i < level; ++i) {
    const int next = openat(folder, LevelName(i).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(folder);
    folder = next;
  }
  return folder;
}

bool ExistsIn(int folder, const char *name) {
  struct stat info;
  return fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The chain below top, made and removed by handle (no path reaches its
// bottom), with "a%20b" in every kFileEvery-th level and in the last.
class DeepChain {
 public:
  explicit DeepChain(fs::path top) : top_(std::move(top)) {
    int folder = open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; folder >= 0; ++level) {
      if (level % kFileEvery == 0 || level == kLevels)
        close(openat(folder, "a%20b", O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
      if (level == kLevels) break;
      mkdirat(folder, LevelName(level).c_str(), 0700);
      const int next = openat(folder, LevelName(level).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(folder);
      folder = next;
    }
    if (folder >= 0) close(folder);
  }
  ~DeepChain() {
    int folder = OpenLevel(top_, kLevels);
    for (int level = kLevels; folder >= 0; --level) {
      for (const char *name : {"a%20b", "a b"}) unlinkat(folder, name, 0);
      if (level == 0) break;
      const int parent = openat(folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(folder);
      folder = parent;
      if (folder >= 0) unlinkat(folder, LevelName(level - 1).c_str(), AT_REMOVEDIR);
    }
    if (folder >= 0) close(folder);
  }
  DeepChain(const DeepChain &) = delete;
  DeepChain &operator=(const DeepChain &) = delete;

  // The path of a level as the run writes it, ending with '/'.
  std::string Path(int level) const {
    std::string path = PathText(top_) + "/";
    for (int i = 0; i < level; ++i) path += LevelName(i) + "/";
    return path;
  }
  // Which levels hold the file under the given name, as found by handle.
  std::vector<int> LevelsHolding(const char *name) const {
    std::vector<int> levels;
    int folder = open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; folder >= 0; ++level) {
      if (ExistsIn(folder, name)) levels.push_back(level);
      const int next =
          level == kLevels ? -1 : openat(folder, LevelName(level).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(folder);
      folder = next;
    }
    return levels;
  }

 private:
  fs::path top_;
};

// The soft limit of open descriptors lowered for a while: a walk that kept
// one per level of the chain would run out.
class FewDescriptors {
 public:
  explicit FewDescriptors(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~FewDescriptors() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

class RecordingUndoHost : public UndoHost {
 public:
  void LineDone(const UndoLineOutcome &outcome) override { lines.push_back(Utf8(outcome.line)); }
  std::vector<std::string> lines;
};

// The chain lies on a tmpfs of its own where one can be mounted: thousands
// of folders are made and removed there without waiting for a disk.
class DeepTreeTest : public ::testing::Test {
 protected:
  DeepTreeTest() { host.folders = {Utf16(PathText(root) + "/")}; }
  RunResult Run() { return engine.Run(host); }

  TempFolder temp;
  const SmallDisk disk{temp.path() / "tree", "64m"};
  const fs::path root = disk.path();
  RenameEngine engine{temp.folder() + u"logs"};
  RecordingHost host;
};

TEST_F(DeepTreeTest, EntriesBelowPathMaxAreRenamedLoggedAndUndone) {
  static_assert(kLevels * 4 > 2 * PATH_MAX, "the chain must pass PATH_MAX");
  const DeepChain chain(root);
  std::vector<int> fileLevels;
  for (int level = 0; level <= kLevels; level += kFileEvery) fileLevels.push_back(level);
  ASSERT_EQ(chain.LevelsHolding("a%20b"), fileLevels);

  std::vector<std::string> expected;
  RunResult result;
  {
    const FewDescriptors few(128);
    result = Run();
  }
  EXPECT_EQ(result.outcome, RunOutcome::Completed) << Utf8(result.errorMessage);
  EXPECT_EQ(result.unreadableFolders, 0);
  EXPECT_EQ(result.filesTotal, static_cast<int64_t>(fileLevels.size()));
  EXPECT_EQ(result.found, static_cast<int64_t>(fileLevels.size()));
  EXPECT_EQ(host.maximumSeen, result.filesTotal);
  EXPECT_TRUE(host.failures.empty());
  EXPECT_EQ(chain.LevelsHolding("a b"), fileLevels);

  // Each line names its file by its full path, deepest last or first as the
  // walk met them: every one is there once.
  std::vector<std::string> lines = host.TextLinesUtf8();
  std::sort(lines.begin(), lines.end());
  for (const int level : fileLevels) expected.push_back("Renamed: " + chain.Path(level) + "a%20b -> a b");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
  ASSERT_GT(chain.Path(kLevels).size(), static_cast<size_t>(PATH_MAX));

  // Undo/Do This Rename on the deepest line, then the whole run log taken
  // back (that undo's line first): the tree is as it was.
  const auto deepest = std::find_if(host.records.begin(), host.records.end(), [&](const TLogRecord &record) {
    return Utf8(record.Folder) == chain.Path(kLevels);
  });
  ASSERT_NE(deepest, host.records.end());
  TLogRecord record = *deepest;
  const UndoResult undone = engine.UndoDoThisRename(record);
  EXPECT_EQ(undone.outcome, UndoOutcome::Renamed) << Utf8(undone.failureReason);
  EXPECT_FALSE(undone.saveError);

  std::vector<RunLogContent> logs(1);
  ASSERT_FALSE(ReadRunLog(engine.LogFileName(), logs[0]));
  ASSERT_EQ(logs[0].renames.size(), fileLevels.size() + 1);
  RecordingUndoHost undoHost;
  UndoCounts counts;
  {
    const FewDescriptors few(128);
    counts = CarryOutUndo(logs, undoHost);
  }
  EXPECT_EQ(counts.Failed(), 0u) << ::testing::PrintToString(undoHost.lines);
  EXPECT_EQ(chain.LevelsHolding("a%20b"), fileLevels);
  EXPECT_TRUE(chain.LevelsHolding("a b").empty());
}

}  // namespace
}  // namespace kestrin::testing

#endif  // !_WIN32
