/*
 * Exercises TFolderList, the ordered list of folder paths behind the folder view. The tests cover
 * adding under the path rules, removing rows, clearing, and the calls its Observer receives around
 * each change. TRecordingObserver turns each call into text, so a test compares the whole sequence
 * heard at once. The list's constructor may take a function that it calls for each newly listed
 * folder to get an icon index. JudgePickedFolder decides whether a path from a folder picker is
 * added, refused with a message, or ignored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FolderList.h"
#include "platform/file_system.h"
#include "FolderPath.h"

namespace {

using kestrin::TFolderList;
using kestrin::TPickedFolder;

std::vector<std::u16string> Paths(const TFolderList &list) { return list.Paths(); }

// What the view hears, in order.
class TRecordingObserver : public kestrin::TFolderListObserver {
 public:
  // Each entry is one notification in the order it arrived; for example, "remove 0..1" marks the
  // start of removing rows 0 through 1.
  std::vector<std::string> Heard;
  void BeginInsert(size_t row) override { Heard.push_back("insert " + std::to_string(row)); }
  void EndInsert() override { Heard.push_back("inserted"); }
  void BeginRemove(size_t first, size_t last) override {
    Heard.push_back("remove " + std::to_string(first) + ".." + std::to_string(last));
  }
  void EndRemove() override { Heard.push_back("removed"); }
  void BeginClear() override { Heard.push_back("clear"); }
  void EndClear() override { Heard.push_back("cleared"); }
};

TEST(FolderListTest, AddKeepsOrderListsEachExactPathOnceAndRefusesWhatTheRulesRefuse) {
  std::vector<std::u16string> asked;
  // The icon function records each path it is asked about and answers 10, 20, 30 by call count. So
  // Record(2).IconIndex being 30 shows that the third listed folder got the third answer.
  TFolderList list([&](std::u16string_view path) {
    asked.emplace_back(path);
    return static_cast<int32_t>(asked.size()) * 10;
  });
  struct Case {
    std::u16string Path;
    bool Listed;
  };
  // Add returns true whenever the path is listed afterwards, whether it was just added or was
  // there already. Folder wraps a name in a root and a delimiter, so kLongestFolderPath letters go
  // over the limit.
  const Case cases[] = {
      {Folder(u"b"), true},
      {Folder(u"a"), true},
      {Folder(u"b"), true},        // listed already: nothing changes
      {Folder(u"B"), true},        // another spelling is another path
      {u"relative/", false},        // not a full path
      {u"", false},
      {Folder(u"tab\there"), false},  // a control character
      {Folder(std::u16string(kestrin::kLongestFolderPath, u'x')), false},
  };
  // The path's units are narrowed one by one only to label a failing case.
  for (const Case &c : cases) EXPECT_EQ(list.Add(c.Path), c.Listed) << std::string(c.Path.begin(), c.Path.end());
  EXPECT_EQ(Paths(list), (std::vector<std::u16string>{Folder(u"b"), Folder(u"a"), Folder(u"B")}));
  // The shell is asked once for each listed folder, without its delimiter.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], kestrin::IconQueryPath(Folder(u"b")));
  EXPECT_EQ(list.Record(2).IconIndex, 30);
}

TEST(FolderListTest, RemoveDeletesTheGivenRowsInAnyOrderAndIgnoresRowsNotListed) {
  struct Case {
    std::vector<int> Rows;
    std::u16string Left;  // the names left, one letter each
    std::vector<std::string> Heard;
  };
  // Rows are removed as contiguous ranges, the highest range first, and each range is announced on
  // its own. Duplicate rows and rows outside 0..5 are dropped, and an empty request announces
  // nothing.
  const Case cases[] = {
      {{}, u"abcdef", {}},
      {{2}, u"abdef", {"remove 2..2", "removed"}},
      {{4, 0, 1, 1}, u"cdf", {"remove 4..4", "removed", "remove 0..1", "removed"}},
      {{5, 4, 3, 2, 1, 0}, u"", {"remove 0..5", "removed"}},
      {{-1, 6, 99, 3}, u"abcef", {"remove 3..3", "removed"}},
  };
  for (const Case &c : cases) {
    TFolderList list;
    // Every case starts from the six folders a to f. The observer is attached only afterwards, so
    // these adds are not heard.
    for (char16_t name : std::u16string(u"abcdef")) list.Add(Folder(std::u16string(1, name)));
    TRecordingObserver observer;
    list.Observer = &observer;
    list.Remove(c.Rows);
    std::vector<std::u16string> left;
    for (char16_t name : c.Left) left.push_back(Folder(std::u16string(1, name)));
    EXPECT_EQ(Paths(list), left) << c.Rows.size();
    EXPECT_EQ(observer.Heard, c.Heard) << c.Rows.size();
  }
}

TEST(FolderListTest, TheViewHearsEachChangeAroundIt) {
  TFolderList list;
  TRecordingObserver observer;
  list.Observer = &observer;
  list.Add(Folder(u"a"));
  list.Add(Folder(u"a"));  // nothing to hear
  list.Add(u"relative/");  // nor here
  list.Add(Folder(u"b"));
  // Clear is announced as one clear/cleared pair around the whole emptying, not as row removals.
  list.Clear();
  EXPECT_EQ(observer.Heard,
            (std::vector<std::string>{"insert 0", "inserted", "insert 1", "inserted", "clear", "cleared"}));
  EXPECT_EQ(list.Count(), 0u);
}

TEST(FolderListTest, APickedPathIsAddedRefusedWithItsMessageOrNothing) {
  struct Case {
    std::u16string Path, FileName;
    TPickedFolder::TVerdict Verdict;
    std::u16string Message;
  };
  // A full pick arrives as a path. A typed name without a folder part arrives as an empty path
  // plus the name. An empty path with an empty name means nothing was picked.
  const Case cases[] = {
      {Folder(u"Music"), Folder(u"Music"), TPickedFolder::Add, u""},
      // A name typed without a folder part: the message names what was typed.
      {u"", u"Music", TPickedFolder::Refuse, kestrin::FolderRefusedMessage(u"Music", kestrin::TFolderPathFault::NotAFullPath)},
      {Folder(u"a\tb"), Folder(u"a\tb"), TPickedFolder::Refuse,
       kestrin::FolderRefusedMessage(Folder(u"a\tb"), kestrin::TFolderPathFault::ControlCharacter)},
      {u"", u"", TPickedFolder::Nothing, u""},
  };
  for (const Case &c : cases) {
    const TPickedFolder picked = kestrin::JudgePickedFolder(c.Path, c.FileName);
    EXPECT_EQ(picked.Verdict, c.Verdict) << std::string(c.FileName.begin(), c.FileName.end());
    EXPECT_EQ(picked.Message, c.Message);
  }
}

}  // namespace
