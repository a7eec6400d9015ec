#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MemorySettings.h"
#include "CloseDuringRun.h"
#include "SettingsSession.h"
#include "platform/native_names.h"
#include "testing/temp_folder.h"
#include "FolderPath.h"

namespace {

namespace fs = std::filesystem;
using kestrin::TSettingsSession;

// A store over a settings file in memory, whose writes can be refused.
class TMemoryStore : public kestrin::TSettingsStore {
 public:
  kestrin::test_support::TMemorySettings File;
  bool Refuse = false;
  int Writes = 0;
  kestrin::TSettingsSource &Reader() override { return File; }
  bool Write(const std::function<void(kestrin::TSettingsTarget &)> &write) override {
    if (Refuse) return false;
    ++Writes;
    write(File);
    return true;
  }
  std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) {
    bool cut = false;
    return File.ReadValue(section, key, cut);
  }
};

class SettingsSessionTest : public ::testing::Test {
 protected:
  std::u16string File(const fs::path &relative) const {
    std::u16string path = (Dir / relative).u16string();
    return path;
  }
  kestrin::testing::TempFolder Temp;
  const fs::path &Dir = Temp.path();
};

TEST_F(SettingsSessionTest, ReadGivesTheFoldersToListAndOneTextForTheRefusedOnes) {
  TMemoryStore store;
  const std::u16string folders[] = {Folder(u"a"), u"relative/", Folder(u"b"), Folder(u"c\td")};
  for (size_t n = 0; n < std::size(folders); ++n)
    store.File.WriteValue(kestrin::FolderListSection, kestrin::FolderKey(n), folders[n]);
  TSettingsSession session(File("kestrin.ini"));
  const TSettingsSession::TShown shown = session.Read(store, {});
  EXPECT_EQ(shown.Folders, (std::vector<std::u16string>{Folder(u"a"), Folder(u"b")}));
  ASSERT_TRUE(shown.RefusedFolders);
  EXPECT_EQ(*shown.RefusedFolders,
            kestrin::FolderRefusedMessage(u"relative/", kestrin::TFolderPathFault::NotAFullPath) +
                std::u16string(kestrin::MessageLineBreak) +
                kestrin::FolderRefusedMessage(Folder(u"c\td"), kestrin::TFolderPathFault::ControlCharacter));

  // At close the refused paths are written back after the listed ones.
  kestrin::TFolderList list;
  for (const std::u16string &path : shown.Folders) list.Add(path);
  list.Add(Folder(u"e"));
  EXPECT_FALSE(session.Write(store, shown.Settings, list));
  const std::u16string expected[] = {Folder(u"a"), Folder(u"b"), Folder(u"e"), u"relative/", Folder(u"c\td")};
  for (size_t n = 0; n < std::size(expected); ++n)
    EXPECT_EQ(store.Value(kestrin::FolderListSection, kestrin::FolderKey(n)), expected[n]) << n;
  EXPECT_FALSE(store.Value(kestrin::FolderListSection, kestrin::FolderKey(std::size(expected))));
}

TEST_F(SettingsSessionTest, ReadWithNothingRefusedHasNoErrorText) {
  TMemoryStore store;
  store.File.WriteValue(kestrin::FolderListSection, kestrin::FolderKey(0), Folder(u"a"));
  EXPECT_FALSE(TSettingsSession(File("kestrin.ini")).Read(store, {}).RefusedFolders);
}

TEST_F(SettingsSessionTest, WriteCreatesTheSettingsFolderFirst) {
  TMemoryStore store;
  TSettingsSession session(File(fs::path("config") / "kestrin" / "kestrin.ini"));
  session.Read(store, {});
  EXPECT_FALSE(session.Write(store, {}, kestrin::TFolderList()));
  EXPECT_TRUE(fs::is_directory(Dir / "config" / "kestrin"));
  EXPECT_EQ(store.Writes, 1);
}

TEST_F(SettingsSessionTest, AFailedWriteGivesTheErrorTextAndKeepsTheUtf8KeyUnwritten) {
  TMemoryStore store;
  const std::u16string file = File("kestrin.ini");
  TSettingsSession session(file);
  session.Read(store, {});
  kestrin::TWindowSettings shown;
  shown.DecodeUtf8Sequences = true;
  store.Refuse = true;
  EXPECT_EQ(session.Write(store, shown, kestrin::TFolderList()), u"Unable to write to " + file);
  // The option switched off again before a close that can write: the key
  // was never written, so it still stays out of the file.
  store.Refuse = false;
  shown.DecodeUtf8Sequences = false;
  EXPECT_FALSE(session.Write(store, shown, kestrin::TFolderList()));
  EXPECT_FALSE(store.Value(kestrin::SettingsSection, kestrin::DecodeUtf8Key));
  // Once written, it is kept in the file.
  shown.DecodeUtf8Sequences = true;
  EXPECT_FALSE(session.Write(store, shown, kestrin::TFolderList()));
  shown.DecodeUtf8Sequences = false;
  EXPECT_FALSE(session.Write(store, shown, kestrin::TFolderList()));
  EXPECT_TRUE(store.Value(kestrin::SettingsSection, kestrin::DecodeUtf8Key));
}

TEST(CloseDuringRunTest, ACloseDuringARunWaitsForItsEndAndWritesTheSettingsOnce) {
  struct Step {
    const char *What;
    bool Running;
    bool Expected;  // the call's result
    bool SettingsDue;  // afterwards
  };
  kestrin::TCloseDuringRun close;
  EXPECT_FALSE(close.RunReturned(false));  // no close asked for: the window stays
  const Step steps[] = {
      {"close", true, false, true},          // during the run: wait
      {"run returned", true, false, true},   // a nested run returned; the first one still walks
      {"run returned", false, true, false},  // the run is over: close now, settings already written
      {"close", false, true, false},
  };
  for (const Step &step : steps) {
    const bool result = std::string(step.What) == "close" ? close.CloseRequested(step.Running)
                                                           : close.RunReturned(step.Running);
    EXPECT_EQ(result, step.Expected) << step.What;
    EXPECT_EQ(close.SettingsDue(), step.SettingsDue) << step.What;
  }
}

TEST(CloseDuringRunTest, ACloseWhileIdleClosesAtOnce) {
  kestrin::TCloseDuringRun close;
  EXPECT_TRUE(close.SettingsDue());
  EXPECT_TRUE(close.CloseRequested(false));
  EXPECT_FALSE(close.RunReturned(false));
}

TEST(CloseDuringRunTest, DeclineEndsAtOnceWhenIdleAndAfterTheRunWhenOneWalks) {
  kestrin::TCloseDuringRun idle;
  EXPECT_TRUE(idle.DeclineRequested(false));
  EXPECT_TRUE(idle.SettingsDue());  // written as the program ends
  idle.EndingProgram();
  EXPECT_FALSE(idle.SettingsDue());
  EXPECT_TRUE(idle.CloseRequested(false));  // the toolkit's own close after it

  kestrin::TCloseDuringRun during;
  EXPECT_FALSE(during.DeclineRequested(true));  // the view stops the run
  EXPECT_FALSE(during.EndDue(true));            // not while it still walks
  EXPECT_TRUE(during.SettingsDue());
  EXPECT_TRUE(during.EndDue(false));
  EXPECT_FALSE(during.EndDue(false));  // once

  // A close during the run, then Decline: the program still ends at the
  // run's return, and the later close neither waits nor writes again.
  kestrin::TCloseDuringRun both;
  EXPECT_FALSE(both.CloseRequested(true));
  EXPECT_FALSE(both.DeclineRequested(true));
  EXPECT_TRUE(both.EndDue(false));
  both.EndingProgram();
  EXPECT_FALSE(both.RunReturned(false));
  EXPECT_FALSE(both.SettingsDue());
  EXPECT_TRUE(both.CloseRequested(false));
}

// The Decline flow as a view runs it: the calls it makes on the view, in
// order, for each moment the run can be in.
TEST(CloseDuringRunTest, DeclineStopsARunThenWritesTheSettingsAndEndsTheProgramOnce) {
  bool running = false;
  std::string calls;
  kestrin::TCloseDuringRun close({[&] { return running; }, [&] { calls += "stop "; },
                                  [&] { calls += "settings "; }, [&] { calls += "end "; }});
  EXPECT_FALSE(close.EndIfDeclined());  // no Decline: a run's return ends nothing
  running = true;
  close.Decline();
  EXPECT_EQ(calls, "stop ");
  EXPECT_FALSE(close.EndIfDeclined());  // a nested run returned; the first still walks
  running = false;
  EXPECT_TRUE(close.EndIfDeclined());
  EXPECT_EQ(calls, "stop settings end ");
  EXPECT_FALSE(close.EndIfDeclined());
  EXPECT_TRUE(close.CloseRequested(false));  // the toolkit's close that follows
  EXPECT_FALSE(close.SettingsDue());

  calls.clear();
  kestrin::TCloseDuringRun idle({[] { return false; }, [&] { calls += "stop "; },
                                 [&] { calls += "settings "; }, [&] { calls += "end "; }});
  idle.Decline();
  EXPECT_EQ(calls, "settings end ");
}

}  // namespace
