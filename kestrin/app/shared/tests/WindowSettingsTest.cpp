/*
 * Tests reading and writing the main window's settings through the in-memory settings file. When a
 * key is absent, the read takes that field from the state passed in. The write must put its keys
 * in a fixed order, and stored values are parsed leniently. The UTF-8 option's key is written only
 * once that option is used, and it is kept after that. ClampToWorkArea moves a saved window frame
 * onto the work area of the screen it is shown on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <utility>

#include "MemorySettings.h"
#include "WindowSettings.h"

namespace {

using kestrin::test_support::TMemorySettings;

// This is the state each read falls back to for any key missing from the file.
kestrin::TWindowSettings Design() {
  kestrin::TWindowSettings s;
  s.Top = 257, s.Left = 303, s.Width = 758, s.Height = 528, s.FolderListHeight = 120;
  return s;
}

// With no keys at all, the geometry comes from Design, and the flags come out as checked below.
// The UTF-8 key is reported as not listed.
TEST(WindowSettingsTest, EmptyFileGivesTheCurrentState) {
  TMemorySettings store;
  const auto read = kestrin::ReadWindowSettings(store, Design());
  EXPECT_EQ(read.Top, 257);
  EXPECT_EQ(read.Width, 758);
  EXPECT_EQ(read.FolderListHeight, 120);
  EXPECT_TRUE(read.RecourseSubfolders);
  EXPECT_FALSE(read.UseUnicodeCharacters);
  EXPECT_FALSE(read.DecodeUtf8Listed);
  EXPECT_TRUE(read.Folders.empty());
}

TEST(WindowSettingsTest, WrittenInTheFilesOrderAndReadBack) {
  TMemorySettings store;
  // A stale "Folder name 5" from an earlier, longer list must not survive the write. The expected
  // entries hold only the two new folder keys, with the UTF-8 key absent because it was never
  // used.
  store.Entries.push_back({u"Folder list", u"Folder name 5", u"/stale/"});
  kestrin::TWindowSettings s = Design();
  // Top is written in decimal, so 0x20 appears in the file as "32".
  s.Top = 0x20, s.TestModeOnly = true, s.Folders = {u"/a/", u"/b/"};
  kestrin::WriteWindowSettings(store, s);
  std::vector<std::pair<std::u16string, std::u16string>> keys;
  for (const auto &e : store.Entries) keys.emplace_back(e.Key, e.Value);
  EXPECT_EQ(keys, (std::vector<std::pair<std::u16string, std::u16string>>{
                      {u"Top", u"32"}, {u"Left", u"303"}, {u"Width", u"758"}, {u"Height", u"528"},
                      {u"Folder list height", u"120"}, {u"Recourse subfolders", u"1"},
                      {u"Use unicode characters", u"0"}, {u"Test mode only", u"1"},
                      {u"Folder name 0", u"/a/"}, {u"Folder name 1", u"/b/"}}));
  const auto read = kestrin::ReadWindowSettings(store, kestrin::TWindowSettings{});
  EXPECT_EQ(read.Top, 32);
  EXPECT_TRUE(read.TestModeOnly);
  EXPECT_EQ(read.Folders, (std::vector<std::u16string>{u"/a/", u"/b/"}));
}

TEST(WindowSettingsTest, HexBadIntegersGapsAndCutValues) {
  TMemorySettings store;
  // "0X10" is read as hex 16, while "tall" is ignored and Height keeps Design's 528. Any nonzero
  // number such as 7 counts as true. A cut value goes to CutFolders, not Folders. Folder reading
  // stops at the missing index 3, so "Folder name 4" is never read.
  store.Entries = {{u"Window", u"Left", u"0X10"},      {u"Window", u"Height", u"tall"},
                   {u"Settings", u"Test mode only", u"7"}, {u"Folder list", u"Folder name 0", u"/a/"},
                   {u"Folder list", u"Folder name 1", u"/long", true}, {u"Folder list", u"Folder name 2", u"/c/"},
                   {u"Folder list", u"Folder name 4", u"/after/gap/"}};
  const auto read = kestrin::ReadWindowSettings(store, Design());
  EXPECT_EQ(read.Left, 16);
  EXPECT_EQ(read.Height, 528);
  EXPECT_TRUE(read.TestModeOnly);
  EXPECT_EQ(read.Folders, (std::vector<std::u16string>{u"/a/", u"/c/"}));
  EXPECT_EQ(read.CutFolders, std::vector<std::u16string>{u"/long"});
}

TEST(WindowSettingsTest, Utf8KeyIsWrittenOnceUsedAndKeptAfterwards) {
  TMemorySettings store;
  kestrin::TWindowSettings s = Design();
  kestrin::WriteWindowSettings(store, s);
  EXPECT_FALSE(store.ValueExists(u"Settings", u"Decode UTF-8 sequences"));
  s.DecodeUtf8Sequences = true;
  kestrin::WriteWindowSettings(store, s);
  // After the read, DecodeUtf8Listed records that the key is present. So the next write, with the
  // option off, keeps the key and stores "0" instead of leaving it out.
  s = kestrin::ReadWindowSettings(store, Design());
  EXPECT_TRUE(s.DecodeUtf8Listed);
  s.DecodeUtf8Sequences = false;
  kestrin::WriteWindowSettings(store, s);
  bool cut;
  EXPECT_EQ(store.ReadValue(u"Settings", u"Decode UTF-8 sequences", cut), u"0");
}

// The saved frame brought onto the screen it is shown on.
TEST(WindowSettingsTest, SavedFrameIsClampedToTheWorkArea) {
  using R = kestrin::TScreenRect;
  struct Case {
    const char *what;
    R frame, area, expected;
  };
  // Worked case: a 758x528 frame saved at 2600,1100 is moved to 1280-758=522 and 984-528=456. A
  // frame larger than the area shrinks to the area. A zero-size frame is pushed to the area's
  // right and bottom edge. With a zero work area the frame is left as saved.
  const R screen{0, 0, 1280, 984};  // 1280x1024 less a task bar
  const Case cases[] = {
      {"on the screen already", {303, 257, 758, 528}, screen, {303, 257, 758, 528}},
      {"saved on a second monitor", {2600, 1100, 758, 528}, screen, {522, 456, 758, 528}},
      {"far off, far too big", {99999, 99999, 99999, 99999}, screen, {0, 0, 1280, 984}},
      {"the largest values", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, screen, {0, 0, 1280, 984}},
      {"left of and above it", {-32767, -32767, 758, 528}, screen, {0, 0, 758, 528}},
      {"half off the right edge", {1000, 100, 758, 528}, screen, {522, 100, 758, 528}},
      {"a work area not at 0,0", {0, 0, 758, 528}, {-1920, 40, 1920, 1040}, {-758, 40, 758, 528}},
      {"no size saved", {2600, 1100, 0, 0}, screen, {1280, 984, 0, 0}},
      {"no work area known", {2600, 1100, 758, 528}, {0, 0, 0, 0}, {2600, 1100, 758, 528}},
  };
  for (const Case &c : cases) {
    const R got = kestrin::ClampToWorkArea(c.frame, c.area);
    EXPECT_EQ(got, c.expected) << c.what << ": " << got.Left << "," << got.Top << " " << got.Width << "x" << got.Height;
  }
}

}  // namespace
