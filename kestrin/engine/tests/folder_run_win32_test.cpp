// Runs on Windows (under Wine on Linux): what a Windows file system refuses.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/file_system.h"
#include "platform/win32_paths.h"
#include "test_support.h"

namespace kestrin {
namespace {

using testing::PathFrom;
using testing::PathText;
using testing::ReadBytes;
using testing::RecordingHost;
using testing::TempFolder;
using testing::Utf16;
using testing::Utf8;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class FolderRunWin32Test : public ::testing::Test {
 protected:
  FolderRunWin32Test() : engine(temp.folder() + u"logs") {
    temp.MakeFolder("tree");
    root = temp.folder() + u"tree\\";
    host.folders = {root};
  }
  Names Listing() const { return temp.Names("tree"); }
  // A folder below the tree whose path is longer than 280 characters.
  std::u16string LongFolder() const {
    std::u16string deep = root;
    while (deep.size() <= 280) deep += u"a folder with a long name\\";
    return deep;
  }

  TempFolder temp;
  std::u16string root;
  RenameEngine engine;
  RecordingHost host;
};

TEST_F(FolderRunWin32Test, TargetDifferingOnlyInLetterCaseFailsAndLosesNothing) {
  temp.MakeFile("tree/My%20Song.mp3", "new");
  temp.MakeFile("tree/my song.MP3", "old");
  const RunResult result = engine.Run(host);
  EXPECT_EQ(result.found, 1);
  ASSERT_EQ(host.records.size(), 1u);
  EXPECT_EQ(host.records[0].ImageIndex, kImageFailed);
  EXPECT_EQ(host.TextLinesUtf8(),
            (std::vector<std::string>{"Error renaming: " + Utf8(root) +
                                      "My%20Song.mp3 -> My Song.mp3"}));
  EXPECT_EQ(Listing(), (Names{"My%20Song.mp3", "my song.MP3"}));
  EXPECT_EQ(ReadBytes(temp.path() / "tree" / "My%20Song.mp3"), "new");
  EXPECT_EQ(ReadBytes(temp.path() / "tree" / "my song.MP3"), "old");

  // Undo of the failed line meets the same file under its other spelling.
  TLogRecord record = host.records[0];
  const UndoResult undo = engine.UndoDoThisRename(record);
  EXPECT_EQ(undo.outcome, UndoOutcome::TargetExists);
  EXPECT_EQ(Listing(), (Names{"My%20Song.mp3", "my song.MP3"}));
}

// A listed folder is walked when it is a full path in any Windows form, and
// never when it depends on the current drive or its current folder.
TEST_F(FolderRunWin32Test, ListedFolderMustBeAFullPathInAnyWindowsForm) {
  ASSERT_EQ(root[1], u':');
  std::u16string slashed = root;
  std::replace(slashed.begin(), slashed.end(), u'\\', u'/');
  const fs::path previous = fs::current_path();
  fs::current_path(temp.path());
  struct Form {
    std::u16string folder;
    bool walked;
  };
  const Form forms[] = {
      {root, true},                            // drive letter and '\'
      {slashed, true},                         // drive letter and '/'
      {u"\\\\?\\" + root, true},               // "\\?\" before the drive letter
      {root.substr(2), false},                 // from the current drive's root
      {root.substr(0, 2) + u"tree\\", false},  // "C:tree": the drive's current folder
      {u"tree\\", false},                      // the current folder
  };
  for (const Form &form : forms) {
    SCOPED_TRACE(Utf8(form.folder));
    temp.MakeFile("tree/x%20y");
    host.folders = {form.folder};
    const RunResult result = engine.Run(host);
    EXPECT_EQ(result.found, form.walked ? 1 : 0);
    EXPECT_EQ(Listing(), (Names{form.walked ? "x y" : "x%20y"}));
    fs::remove(temp.path() / "tree" / (form.walked ? "x y" : "x%20y"));
  }
  fs::current_path(previous);
}

TEST_F(FolderRunWin32Test, NamesWindowsRefusesFailAndStayAsTheyAre) {
  const Names names = {"a%22b", "a%2Ab", "a%3Ab", "a%3Cb", "a%3Eb", "a%3Fb", "a%7Cb"};
  for (const std::string &name : names) temp.MakeFile("tree/" + name, name);
  temp.MakeFile("tree/a", "a");  // "a:b" would name a stream of this file
  const RunResult result = engine.Run(host);
  EXPECT_EQ(result.found, 7);
  ASSERT_EQ(host.records.size(), 7u);
  for (const TLogRecord &record : host.records) EXPECT_EQ(record.ImageIndex, kImageFailed);
  Names expected = names;
  expected.insert(expected.begin(), "a");
  EXPECT_EQ(Listing(), expected);
  for (const std::string &name : names) EXPECT_EQ(ReadBytes(temp.path() / "tree" / name), name);
  EXPECT_EQ(ReadBytes(temp.path() / "tree" / "a"), "a");
  const std::vector<std::string> lines = host.TextLinesUtf8();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Error renaming: " + Utf8(root) + "a%3Ab -> a:b"),
            lines.end());
}

// Windows cuts a trailing blank or dot off the last part of a path: "dir%20"
// would become "dir" on disk while the walk went on into "dir ".
TEST_F(FolderRunWin32Test, DecodedNamesEndingInABlankOrADotFailAndTheWalkGoesOn) {
  temp.MakeFile("tree/dir%20/in%20dir", "inner");
  temp.MakeFile("tree/trail%20", "trail");
  temp.MakeFile("tree/dot%2E", "dot");
  temp.MakeFile("tree/mid%20dle%2E%20", "mid");
  temp.MakeFile("tree/fine%2Etxt", "fine");
  const RunResult result = engine.Run(host);
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.found, 6);
  EXPECT_EQ(Listing(), (Names{"dir%20", "dot%2E", "fine.txt", "mid%20dle%2E%20", "trail%20"}));
  EXPECT_EQ(temp.Names("tree/dir%20"), (Names{"in dir"}));
  EXPECT_EQ(ReadBytes(temp.path() / "tree" / "dir%20" / "in dir"), "inner");
  EXPECT_EQ(ReadBytes(temp.path() / "tree" / "trail%20"), "trail");
  ASSERT_EQ(host.failures.size(), 4u);
  for (const RecordingHost::Failure &failure : host.failures)
    EXPECT_EQ(failure.reason, u"Windows does not allow a name that ends in a blank or a dot")
        << Utf8(failure.path);
  const std::vector<std::string> lines = host.TextLinesUtf8();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Error renaming: " + Utf8(root) + "trail%20 -> trail "),
            lines.end());

  // Carrying out the rename that test mode found is refused the same way.
  TLogRecord found = MakeLogRecord({}, root, u"dot%2E", u"dot.", LogEntryKind::Found);
  const UndoResult done = engine.UndoDoThisRename(found);
  EXPECT_EQ(done.outcome, UndoOutcome::Failed);
  EXPECT_EQ(done.failureReason, u"Windows does not allow a name that ends in a blank or a dot");
  EXPECT_EQ(Listing(), (Names{"dir%20", "dot%2E", "fine.txt", "mid%20dle%2E%20", "trail%20"}));
}

// Creates an empty file through the Win32 layer's path form.
void MakeLongFile(const std::u16string &path) {
  const HANDLE file = CreateFileW(platform::ToWin32Path(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

TEST_F(FolderRunWin32Test, PathsLongerThan260CharactersAreWalkedRenamedAndUndone) {
  const std::u16string deep = LongFolder();
  ASSERT_TRUE(platform::CreateFolderWithParents(deep + u"sub%20dir\\"));
  MakeLongFile(deep + u"deep%20file");
  MakeLongFile(deep + u"sub%20dir\\x%20y");
  engine.SetLogFolder(deep + u"logs");

  const RunResult result = engine.Run(host);
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.found, 3);
  EXPECT_EQ(result.filesTotal, 3);  // with the run's own log file, made before the count
  EXPECT_TRUE(platform::FileExists(deep + u"deep file"));
  EXPECT_TRUE(platform::FileExists(deep + u"sub dir\\x y"));
  // The log holds the paths as the user knows them, without the "\\?\" form.
  ASSERT_EQ(host.records.size(), 3u);
  EXPECT_EQ(host.records[0].Folder.rfind(root, 0), 0u);
  const std::string log = ReadBytes(PathFrom(Utf8(platform::FromWide(
      platform::ToWin32Path(engine.LogFileName())))));
  EXPECT_NE(log.find("Renamed: " + Utf8(deep) + "deep%20file -> deep file\r\n"), std::string::npos)
      << log;

  TLogRecord record = *std::find_if(host.records.begin(), host.records.end(),
                                    [](const TLogRecord &r) { return r.NewName == u"deep file"; });
  EXPECT_EQ(engine.UndoDoThisRename(record).outcome, UndoOutcome::Renamed);
  EXPECT_TRUE(platform::FileExists(deep + u"deep%20file"));
}

TEST_F(FolderRunWin32Test, LongPathNamesEndingInABlankOrADotFailAndTheWalkGoesOn) {
  const std::u16string deep = LongFolder();
  ASSERT_TRUE(platform::CreateFolderWithParents(deep + u"dir%20\\"));
  MakeLongFile(deep + u"dir%20\\in%20dir");
  MakeLongFile(deep + u"dot%2E");
  const RunResult result = engine.Run(host);
  EXPECT_EQ(result.found, 3);
  EXPECT_TRUE(platform::FolderExists(deep + u"dir%20"));
  EXPECT_TRUE(platform::FileExists(deep + u"dir%20\\in dir"));
  EXPECT_TRUE(platform::FileExists(deep + u"dot%2E"));
  EXPECT_FALSE(platform::FolderExists(deep + u"dir"));
  EXPECT_FALSE(platform::FolderExists(deep + u"dir "));
  EXPECT_FALSE(platform::FileExists(deep + u"dot"));
  EXPECT_FALSE(platform::FileExists(deep + u"dot."));
  EXPECT_EQ(host.failures.size(), 2u);
}

// Under Wine a Unix symbolic link shows as a reparse point without its tag;
// the build's test set-up makes such links (KESTRIN_UNIX_LINK_TREE).
TEST(FolderRunWine, UnixSymbolicLinksAreNeitherFollowedNorRenamedThrough) {
  const char *tree = std::getenv("KESTRIN_UNIX_LINK_TREE");
  if (!tree || !*tree) GTEST_SKIP() << "no link tree (made by the Wine test set-up)";
  std::u16string folder = u"Z:" + Utf16(tree);
  for (char16_t &unit : folder)
    if (unit == u'/') unit = u'\\';
  if (folder.back() != u'\\') folder += u'\\';
  ASSERT_TRUE(platform::FolderExists(folder + u"real")) << Utf8(folder);

  RenameEngine engine(folder + u"logs");
  RecordingHost host;
  host.folders = {folder};
  const RunResult result = engine.Run(host);
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.found, 3);
  EXPECT_EQ(result.filesTotal, 4);  // the two links count as files, and so does the run's log file
  EXPECT_TRUE(platform::FileExists(folder + u"real\\f one"));
  // The links stay, and so do the folders they point to.
  EXPECT_TRUE(platform::FileExists(folder + u"real%20link"));
  EXPECT_TRUE(platform::FileExists(folder + u"real\\loop%20link"));
  EXPECT_TRUE(platform::FolderExists(folder + u"real"));
  EXPECT_FALSE(platform::FolderExists(folder + u"real link"));
}

}  // namespace
}  // namespace kestrin

#endif  // _WIN32
