#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/mount.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <algorithm>

#include "WindowRunHost.h"
#include "platform/native_names.h"
#include "testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A view without a toolkit: counts what the host asks of it.
class TCountingView : public kestrin::TWindowRunHost {
 public:
  TCountingView(kestrin::RenameEngine &engine, std::u16string folder) : TWindowRunHost(engine, Folders_) {
    Folders_.Add(folder);
  }

  int Pumps = 0, Batches = 0, Started = 0, Ended = 0;
  std::vector<kestrin::TLogRecord> Lines;
  std::vector<std::u16string> Statuses;
  std::function<void()> OnPump;

  bool TestMode = true;

 protected:
  bool OptionDown(kestrin::MainWindowDesign::TOptionButton button) const override {
    switch (button) {
      case kestrin::MainWindowDesign::obRecourse:
      case kestrin::MainWindowDesign::obUnicode: return true;
      case kestrin::MainWindowDesign::obModeTest: return TestMode;
      case kestrin::MainWindowDesign::obUtf8: return false;
    }
    return false;
  }
  void RunStarting() override { ++Started; }
  void RunEnded() override { ++Ended; }
  void PumpMessages() override {
    ++Pumps;
    if (OnPump) OnPump();
  }
  void ShowStatus(const std::u16string &text) override { Statuses.push_back(text); }
  void ShowProgress(int, int) override {}
  int ProgressBarPixels() override { return 200; }
  void AppendLogLines(std::vector<kestrin::TLogRecord> &lines) override {
    ++Batches;
    Lines.insert(Lines.end(), lines.begin(), lines.end());
  }

 private:
  kestrin::TFolderList Folders_;
};

class WindowRunHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Dir);
    for (int i = 0; i < 2000; ++i) std::ofstream(Dir / ("f%20" + std::to_string(i)));
  }
  std::u16string Folder() const {
    return kestrin::platform::FromNativeName((Dir / "").string());
  }
  kestrin::testing::TempFolder Temp;
  // The walked folder; the run logs go beside it.
  const fs::path Dir = Temp.path() / "tree";
  const fs::path Logs = Temp.path() / "logs";
};

TEST_F(WindowRunHostTest, PumpsAreCoalescedAndEveryLineArrivesInOrder) {
  kestrin::RenameEngine engine((Logs / "").u16string());
  TCountingView view(engine, Folder());
  EXPECT_FALSE(view.RunFromStartButton());
  EXPECT_EQ(view.Started, 1);
  EXPECT_EQ(view.Ended, 1);
  ASSERT_EQ(view.Lines.size(), 2000u);
  EXPECT_GE(view.Pumps, 1);
  EXPECT_LT(view.Pumps, 2000);  // not after every one of the 4,000 entries
  EXPECT_LE(view.Batches, view.Pumps + 1);
  EXPECT_EQ(view.Statuses.back(), u"Found: 2000 files.");
  // In the order the walk met the entries, the folder's own order (a
  // test-mode line shows "f%20N" as the name it would get, "f N").
  std::vector<std::u16string> inFolder, shown;
  for (const fs::directory_entry &entry : fs::directory_iterator(Dir))
    inFolder.push_back(kestrin::platform::FromNativeName("f " + entry.path().filename().string().substr(4)));
  for (const kestrin::TLogRecord &line : view.Lines) shown.push_back(line.OriginalName);
  EXPECT_EQ(shown, inFolder);
}

TEST_F(WindowRunHostTest, StopFromAPumpEndsTheWalkAndTheLinesSoFarArrive) {
  kestrin::RenameEngine engine((Logs / "").u16string());
  TCountingView view(engine, Folder());
  // The first entry pumps at once: Stop pressed then ends the walk.
  view.OnPump = [&] { view.RequestStop(); };
  EXPECT_FALSE(view.RunFromStartButton());
  EXPECT_TRUE(view.StopRequested());
  EXPECT_FALSE(view.Running());
  EXPECT_LT(view.Lines.size(), 2000u);
  EXPECT_EQ(view.Statuses.back(), u"Found: " + kestrin::platform::FromNativeName(std::to_string(view.Lines.size())) +
                                      u" files.");
}

#ifndef _WIN32
// Both windows' runs go through here: a run log disk that fills up stops the
// run at once, and the text for the error box names the log file. The log
// holds a whole line for each rename made, and nothing more.
TEST_F(WindowRunHostTest, FullLogDiskStopsTheRunAndNamesTheLogFile) {
  const fs::path &logs = Logs;
  fs::create_directories(logs);
  if (mount("kestrin-small", logs.c_str(), "tmpfs", 0, "size=8k") != 0) {
    fs::remove_all(logs);
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  }
  kestrin::RenameEngine engine(logs.u16string() + u"/");
  TCountingView view(engine, Folder());
  view.TestMode = false;
  const std::optional<std::u16string> error = view.RunFromStartButton();
  const std::string logName = kestrin::platform::ToNativeName(engine.LogFileName());
  std::ifstream in(logName, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  umount2(logs.c_str(), MNT_DETACH);
  fs::remove_all(logs);

  ASSERT_TRUE(error);
  EXPECT_TRUE(kestrin::platform::ToNativeName(*error).starts_with("Cannot write file \"" + logName + "\"."))
      << kestrin::platform::ToNativeName(*error);
  size_t renamed = 0;
  for (const auto &entry : fs::directory_iterator(Dir)) renamed += entry.path().filename().string().find('%') == std::string::npos;
  EXPECT_GT(renamed, 10u);
  EXPECT_LT(renamed, 2000u);
  EXPECT_EQ(view.Lines.size(), renamed);
  EXPECT_TRUE(log.ends_with("\r\n"));
  EXPECT_EQ(size_t(std::count(log.begin(), log.end(), '\n')), renamed);
  EXPECT_FALSE(view.Running());
}
#endif

}  // namespace
