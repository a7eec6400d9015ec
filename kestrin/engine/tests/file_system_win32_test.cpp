// The Windows file-system layer, on real files (under Wine on Linux).
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "platform/file_system.h"
#include "platform/win32_paths.h"
#include "test_support.h"

namespace kestrin::platform {
namespace {

using kestrin::testing::PathFrom;
using kestrin::testing::ReadBytes;
using kestrin::testing::TempFolder;
namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, bool>>;

// Collects each entry's UTF-8 name and whether it is a folder, in the order the enumeration gives
// them, so the tests can check where the dots come.
Entries Enumerate(std::u16string_view folder) {
  FolderEnumeration enumeration(folder);
  Entries seen;
  FolderEntry entry;
  while (enumeration.Next(entry)) seen.emplace_back(Utf8(entry.name), entry.isFolder);
  return seen;
}

// A folder path of more than 260 characters below the temporary folder.
std::u16string LongFolder(const TempFolder &temp) {
  std::u16string folder = temp.folder();
  // Each level adds 32 characters ("level 0 with a long folder name\" is 32), and the loop stops
  // at the first length above 300, well past the 260 the next test needs.
  for (int level = 0; folder.size() <= 300; ++level)
    folder += u"level " + Utf16(std::to_string(level)) + u" with a long folder name\\";
  return folder;
}

TEST(Win32FolderEnumeration, GivesDotsFirstThenEveryEntryHiddenAndSystemToo) {
  TempFolder temp;
  temp.MakeFile("file");
  temp.MakeFile("hidden");
  temp.MakeFolder("sub");
  // Hidden and system together: the enumeration must still list such an entry like any other file.
  SetFileAttributesW(Wide(temp.folder() + u"hidden").c_str(),
                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  Entries seen = Enumerate(temp.folder());
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("."), true));
  EXPECT_EQ(seen[1], std::make_pair(std::string(".."), true));
  std::sort(seen.begin() + 2, seen.end());
  EXPECT_EQ(Entries(seen.begin() + 2, seen.end()),
            (Entries{{"file", false}, {"hidden", false}, {"sub", true}}));
  // The same folder named with '/' and without the closing delimiter.
  std::u16string slashed = temp.folder();
  std::replace(slashed.begin(), slashed.end(), u'\\', u'/');
  slashed.pop_back();
  EXPECT_EQ(Enumerate(slashed).size(), 5u);
}

TEST(Win32FolderEnumeration, DriveRootAlsoStartsWithTheDots) {
  TempFolder temp;
  // The first three characters of a drive path, such as "C:\", are the root of that drive.
  const std::u16string root = temp.folder().substr(0, 3);  // "C:\"
  ASSERT_EQ(root[1], u':');
  const Entries seen = Enumerate(root);
  ASSERT_GT(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, ".");
  EXPECT_EQ(seen[1].first, "..");
  // The dots count exactly twice, so they are neither missing nor listed a second time at a root.
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                          [](const auto &e) { return e.first == "." || e.first == ".."; }),
            2);
}

TEST(Win32FolderEnumeration, MissingFolderOrPatternCharactersYieldNothing) {
  TempFolder temp;
  temp.MakeFile("a");
  EXPECT_TRUE(Enumerate(temp.folder() + u"missing\\").empty());
  // An empty folder name opens nothing rather than some default folder.
  EXPECT_TRUE(Enumerate(u"").empty());
  // A folder name is never read as a pattern.
  EXPECT_TRUE(Enumerate(temp.folder() + u"*\\").empty());
}

TEST(Win32Rename, NeverReplacesFilesFoldersOrNamesDifferingInCase) {
  TempFolder temp;
  const std::u16string dir = temp.folder();
  temp.MakeFile("a", "first");
  temp.MakeFile("b", "second");
  temp.MakeFile("my song.MP3", "other case");
  temp.MakeFile("x", "x");
  temp.MakeFolder("d1/inner");
  temp.MakeFolder("d2");  // empty

  EXPECT_EQ(RenameWithoutReplacing(dir + u"a", dir + u"b"), ERROR_ALREADY_EXISTS);
  // The target differs from "my song.MP3" only in letter case, and names ignore case, so this
  // counts as an existing name.
  EXPECT_EQ(RenameWithoutReplacing(dir + u"x", dir + u"My Song.mp3"), ERROR_ALREADY_EXISTS);
  EXPECT_NE(RenameWithoutReplacing(dir + u"d1", dir + u"d2"), 0);
  // "B" matches the file "b" once case is ignored, so a folder may not take that name either.
  EXPECT_NE(RenameWithoutReplacing(dir + u"d1", dir + u"B"), 0);
  EXPECT_EQ(ReadBytes(temp.path() / "a"), "first");
  EXPECT_EQ(ReadBytes(temp.path() / "b"), "second");
  EXPECT_EQ(ReadBytes(temp.path() / "my song.MP3"), "other case");
  EXPECT_TRUE(temp.Exists("d1/inner"));

  EXPECT_EQ(RenameWithoutReplacing(dir + u"a", dir + u"c"), 0);
  EXPECT_EQ(RenameWithoutReplacing(dir + u"d1", dir + u"d3"), 0);
  EXPECT_EQ(RenameWithoutReplacing(dir + u"gone", dir + u"y"), ERROR_FILE_NOT_FOUND);
  // Only the three successful renames changed the listing; every refused attempt left both names
  // in place.
  EXPECT_EQ(temp.Names(), (std::vector<std::string>{"b", "c", "d2", "d3", "my song.MP3", "x"}));
  EXPECT_EQ(ReadBytes(temp.path() / "c"), "first");
  EXPECT_TRUE(temp.Exists("d3/inner"));
}

TEST(Win32Rename, NamesWindowsRefusesAreNeverHandedOn) {
  TempFolder temp;
  const std::u16string dir = temp.folder();
  temp.MakeFile("source", "data");
  temp.MakeFile("a", "a");
  // Windows would cut a trailing blank or dot off, so "a " would land on "a".
  const std::u16string refused[] = {u"a<b", u"a>b", u"a:b", u"a\"b", u"a|b", u"a?b", u"a*b",
                                    u"a\tb", u".",   u"..",  u"",     u"a ",  u"a.", u"a. . "};
  // Each name must be refused before it reaches the system, with ERROR_INVALID_NAME, and must also
  // be reported by IsRefusedWindowsName.
  for (const std::u16string &name : refused) {
    EXPECT_EQ(RenameWithoutReplacing(dir + u"source", dir + name), ERROR_INVALID_NAME)
        << Utf8(name);
    EXPECT_TRUE(IsRefusedWindowsName(name)) << Utf8(name);
  }
  // No entry was made under a cut-down or stream name, and the source keeps its contents.
  EXPECT_EQ(temp.Names(), (std::vector<std::string>{"a", "source"}));
  EXPECT_EQ(ReadBytes(temp.path() / "source"), "data");
  EXPECT_EQ(ReadBytes(temp.path() / "a"), "a");  // "a:b" would be a stream of "a"
  // Brackets, '#', '&' and '%' are allowed, as are a leading dot and a leading blank: only a
  // trailing blank or dot is refused.
  EXPECT_FALSE(IsRefusedWindowsName(u"My Song (1) [x] #2 & 100%.mp3"));
  EXPECT_FALSE(IsRefusedWindowsName(u".hidden"));
  EXPECT_FALSE(IsRefusedWindowsName(u" lead.ing"));
}

struct PathCase {
  std::u16string path;
  std::u16string expected;
};

TEST(Win32Paths, LongPathsGetTheVerbatimPrefix) {
  const std::u16string longTail(300, u'x');
  const PathCase cases[] = {
      {u"C:\\Dl\\My Song.mp3", u"C:\\Dl\\My Song.mp3"},  // short: as it is
      {u"C:/Dl/a", u"C:/Dl/a"},
      {u"C:\\Dl\\" + longTail, u"\\\\?\\C:\\Dl\\" + longTail},
      {u"C:/Dl/./sub/../" + longTail, u"\\\\?\\C:\\Dl\\" + longTail},
      {u"\\\\server\\share\\" + longTail, u"\\\\?\\UNC\\server\\share\\" + longTail},
      {u"\\\\?\\C:\\" + longTail, u"\\\\?\\C:\\" + longTail},
  };
  for (const PathCase &c : cases)
    EXPECT_EQ(FromWide(ToWin32Path(c.path)), c.expected) << Utf8(c.path);
}

TEST(Win32Paths, EverythingWorksBeyond260Characters) {
  TempFolder temp;
  const std::u16string folder = LongFolder(temp);
  ASSERT_GT(folder.size(), 260u);
  EXPECT_TRUE(CreateFolderWithParents(folder));
  EXPECT_TRUE(FolderExists(folder));
  // CREATE_NEW fails if the name already exists, so the file seen later can only be this one.
  const HANDLE file = CreateFileW(ToWin32Path(folder + u"a%20b").c_str(), GENERIC_WRITE, 0,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(FileExists(folder + u"a%20b"));
  EXPECT_EQ(RenameWithoutReplacing(folder + u"a%20b", folder + u"a b"), 0);
  EXPECT_FALSE(FileExists(folder + u"a%20b"));
  // After the rename the long folder holds only the dots and "a b".
  EXPECT_EQ(Enumerate(folder), (Entries{{".", true}, {"..", true}, {"a b", false}}));
}

TEST(Win32FileSystem, ExistenceAndFolderCreation) {
  TempFolder temp;
  temp.MakeFile("f");
  temp.MakeFolder("d");
  EXPECT_TRUE(FileExists(temp.folder() + u"f"));
  // Letter case is ignored, so "F" finds "f".
  EXPECT_TRUE(FileExists(temp.folder() + u"F"));  // names ignore letter case
  EXPECT_FALSE(FileExists(temp.folder() + u"d"));
  EXPECT_FALSE(FileExists(temp.folder() + u"none"));
  // '*' is never expanded as a pattern, so "f*" does not match "f".
  EXPECT_FALSE(FileExists(temp.folder() + u"f*"));
  EXPECT_TRUE(FolderExists(temp.folder() + u"d"));
  EXPECT_FALSE(FolderExists(temp.folder() + u"f"));

  // '/' and '\' may be mixed in one path.
  EXPECT_TRUE(CreateFolderWithParents(temp.folder() + u"x/y\\z\\"));
  EXPECT_TRUE(fs::is_directory(temp.path() / "x" / "y" / "z"));
  // Asking again for a folder that already exists still succeeds, even without the closing
  // delimiter.
  EXPECT_TRUE(CreateFolderWithParents(temp.folder() + u"x\\y\\z"));
  // Creation fails when a level of the path is a file.
  EXPECT_FALSE(CreateFolderWithParents(temp.folder() + u"f\\sub\\"));
  EXPECT_FALSE(CreateFolderWithParents(u""));
}

TEST(Win32FileSystem, ProgramFolderHoldsThisProgram) {
  const std::u16string folder = ProgramFolder();
  // The result has the "C:\" drive form and always ends with a backslash.
  ASSERT_GE(folder.size(), 3u);
  EXPECT_EQ(folder[1], u':');
  EXPECT_EQ(folder.back(), u'\\');
  EXPECT_TRUE(fs::exists(PathFrom(Utf8(folder) + "kestrin_engine_tests.exe")));
}

}  // namespace
}  // namespace kestrin::platform

#endif  // _WIN32
