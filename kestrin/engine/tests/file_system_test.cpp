// The POSIX layer; file_system_win32_test.cpp tests the Windows one.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/file_system.h"
#include "platform/folder_chain.h"
#include "test_support.h"

namespace kestrin::platform {
namespace {

using kestrin::testing::ReadBytes;
using kestrin::testing::TempFolder;
namespace fs = std::filesystem;

TEST(FolderEnumeration, GivesDotsFirstThenEveryEntryAndNeverALinkAsFolder) {
  TempFolder temp;
  temp.MakeFile(".hidden");
  temp.MakeFile("file");
  temp.MakeFolder("sub");
  fs::create_directory_symlink(temp.path() / "sub", temp.path() / "link");

  FolderEnumeration enumeration(temp.folder());
  ASSERT_TRUE(enumeration.IsOpen());
  std::vector<std::pair<std::string, bool>> seen;
  FolderEntry entry;
  while (enumeration.Next(entry)) seen.emplace_back(Utf8(entry.name), entry.isFolder);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("."), true));
  EXPECT_EQ(seen[1], std::make_pair(std::string(".."), true));
  std::sort(seen.begin() + 2, seen.end());
  const std::vector<std::pair<std::string, bool>> rest(seen.begin() + 2, seen.end());
  EXPECT_EQ(rest, (std::vector<std::pair<std::string, bool>>{
                      {".hidden", false}, {"file", false}, {"link", false}, {"sub", true}}));
}

TEST(FolderEnumeration, MissingFolderYieldsNothing) {
  TempFolder temp;
  FolderEnumeration enumeration(temp.folder() + u"missing/");
  FolderEntry entry;
  EXPECT_FALSE(enumeration.IsOpen());
  EXPECT_FALSE(enumeration.Next(entry));
  EXPECT_FALSE(FolderEnumeration(u"").Next(entry));
}

using RenameFunction = int (*)(std::u16string_view, std::u16string_view);

class RenameNeverReplaces : public ::testing::TestWithParam<RenameFunction> {};

TEST_P(RenameNeverReplaces, FilesFoldersAndLinks) {
  const RenameFunction rename = GetParam();
  TempFolder temp;
  const std::u16string dir = temp.folder();
  temp.MakeFile("a", "first");
  temp.MakeFile("b", "second");
  temp.MakeFolder("d1/inner");
  temp.MakeFolder("d2");  // empty: a plain rename(2) would replace it
  fs::create_symlink("a", temp.path() / "ln");

  EXPECT_EQ(rename(dir + u"a", dir + u"b"), EEXIST);
  EXPECT_EQ(ReadBytes(temp.path() / "b"), "second");
  EXPECT_EQ(ReadBytes(temp.path() / "a"), "first");
  EXPECT_NE(rename(dir + u"d1", dir + u"d2"), 0);
  EXPECT_TRUE(temp.Exists("d1/inner"));
  EXPECT_NE(rename(dir + u"ln", dir + u"b"), 0);
  EXPECT_EQ(ReadBytes(temp.path() / "b"), "second");

  EXPECT_EQ(rename(dir + u"a", dir + u"c"), 0);
  EXPECT_EQ(ReadBytes(temp.path() / "c"), "first");
  EXPECT_EQ(rename(dir + u"d1", dir + u"d3"), 0);
  EXPECT_TRUE(temp.Exists("d3/inner"));
  EXPECT_EQ(rename(dir + u"ln", dir + u"ln2"), 0);
  EXPECT_TRUE(fs::is_symlink(temp.path() / "ln2"));
  EXPECT_EQ(rename(dir + u"gone", dir + u"x"), ENOENT);
  EXPECT_EQ(temp.Names(), (std::vector<std::string>{"b", "c", "d2", "d3", "ln2"}));
}

INSTANTIATE_TEST_SUITE_P(BothPaths, RenameNeverReplaces,
                         ::testing::Values(&RenameWithoutReplacing,
                                           &RenameWithoutReplacingFallback));

TEST(FileSystem, NamesWithInvalidUtf8BytesCanBeRenamed) {
  TempFolder temp;
  temp.MakeFile("caf\xE9%20x");
  const std::u16string name = FromNativeName("caf\xE9%20x");
  EXPECT_TRUE(FileExists(temp.folder() + name));
  EXPECT_EQ(RenameWithoutReplacing(temp.folder() + name, temp.folder() + name + u"!"), 0);
  EXPECT_TRUE(temp.Exists("caf\xE9%20x!"));
}

TEST(FileSystem, ExistenceAndFolderCreation) {
  TempFolder temp;
  temp.MakeFile("f");
  temp.MakeFolder("d");
  fs::create_symlink("nowhere", temp.path() / "dangling");
  EXPECT_TRUE(FileExists(temp.folder() + u"f"));
  EXPECT_TRUE(FileExists(temp.folder() + u"dangling"));
  EXPECT_FALSE(FileExists(temp.folder() + u"d"));
  EXPECT_FALSE(FileExists(temp.folder() + u"none"));
  EXPECT_TRUE(FolderExists(temp.folder() + u"d"));

  EXPECT_TRUE(CreateFolderWithParents(temp.folder() + u"x/y/z/"));
  EXPECT_TRUE(fs::is_directory(temp.path() / "x/y/z"));
  EXPECT_TRUE(CreateFolderWithParents(temp.folder() + u"x/y/z"));
  EXPECT_FALSE(CreateFolderWithParents(temp.folder() + u"f/sub/"));
}

// The same answers as EntryExists, whether a name is looked up alone or comes
// from the listing of a folder asked about many times in a row, and when the
// folder changes between lookups.
TEST(FileSystem, EntryLookupAnswersAsEntryExists) {
  TempFolder temp;
  for (const char *name : {"a", "b", "c", "d", "caf\xE9 x", "track 1.mp3"}) temp.MakeFile(std::string("many/") + name);
  temp.MakeFolder("many/sub");
  fs::create_symlink("nowhere", temp.path() / "many" / "dangling");
  temp.MakeFile("f");
  const std::u16string root = temp.folder();
  const std::u16string many = root + u"many/";
  const struct {
    std::u16string path;
    bool exists;
  } cases[] = {
      {many + u"a", true},          {many + u"missing", false},     {many + u"b", true},
      {many + u"A", false},         {many + u"c", true},            {many + u"track 1.mp3", true},
      {many + u"track%201.mp3", false}, {many + FromNativeName("caf\xE9 x"), true},
      {many + u"sub", true},        {many + u"dangling", true},     {many + u".", true},
      {many + u"..", true},         {many + u"sub/", true},         {root + u"f", true},
      {root + u"f/x", false},       {root + u"none/x", false},      {many + u"d", true},
      {root + u"many", true},       {many + u"sub/none", false},    {many + u"e", false},
  };
  EntryLookup lookup;
  for (int round = 0; round < 2; ++round)
    for (const auto &c : cases) {
      SCOPED_TRACE(Utf8(c.path));
      EXPECT_EQ(EntryExists(c.path), c.exists);
      EXPECT_EQ(lookup.Exists(c.path), c.exists);
    }
  // Six lookups in one folder in a row, the last two after it was listed.
  EntryLookup listed;
  for (const char16_t *name : {u"a", u"b", u"c", u"d", u"sub", u"zz"})
    EXPECT_EQ(listed.Exists(many + name), std::u16string_view(name) != u"zz") << Utf8(name);
}

// The run log folder and the settings folder (also under the XDG folders)
// are the user's own: every level made is mode 0700, whatever the umask.
TEST(FileSystem, CreatedFoldersArePrivateToTheUser) {
  TempFolder temp;
  const mode_t previous = umask(0);
  const bool created = CreateFolderWithParents(temp.folder() + u"state/kestrin/Logs/");
  umask(previous);
  ASSERT_TRUE(created);
  for (const char *level : {"state", "state/kestrin", "state/kestrin/Logs"}) {
    struct stat info {};
    ASSERT_EQ(stat((temp.path() / level).c_str(), &info), 0) << level;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << level;
  }
}

TEST(FileSystem, ProgramFolderHoldsThisProgram) {
  const std::u16string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), u'/');
  EXPECT_TRUE(fs::exists(Utf8(folder) + "kestrin_engine_tests"));
}

// The walk keeps descriptors for its innermost folders only; a folder above
// them is opened again on the way back up. A folder moved away meanwhile
// must not lead it elsewhere: the one opened again is the one it left.
TEST(FolderChain, FolderOpenedAgainIsTheOneLeftEvenWhenTheFolderBelowMoved) {
  TempFolder temp;
  const size_t depth = kMaxOpenFolders + 8;
  std::string relative;
  for (size_t level = 0; level < depth; ++level) relative += "a/";
  temp.MakeFolder(relative);
  const size_t markedLevel = 3;  // its folder holds "here"
  temp.MakeFile(relative.substr(0, 2 * markedLevel) + "here");

  FolderChain chain;
  ASSERT_EQ(chain.OpenRoot(temp.folder()), 0);
  for (size_t level = 0; level < depth; ++level) ASSERT_EQ(chain.Enter(u"a"), 0) << level;
  // Back up to the level below the marked one, whose parent's descriptor
  // was closed on the way down; then that folder moves to the top.
  for (size_t level = depth; level > markedLevel + 1; --level) chain.Leave();
  fs::rename(temp.path() / relative.substr(0, 2 * markedLevel + 1), temp.path() / "moved");
  chain.Leave();

  std::vector<FolderEntry> entries;
  ASSERT_EQ(chain.List(entries), 0);
  std::vector<std::string> names;
  for (const FolderEntry &entry : entries) names.push_back(Utf8(entry.name));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "here"}));
  EXPECT_EQ(chain.RenameWithoutReplacing(u"here", u"still here"), 0);
  EXPECT_TRUE(temp.Exists(relative.substr(0, 2 * markedLevel) + "still here"));
}

}  // namespace
}  // namespace kestrin::platform

#endif  // !_WIN32
