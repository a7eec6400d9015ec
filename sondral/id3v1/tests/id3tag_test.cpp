// Tid3tag against real files in a temporary folder.
#include "id3v1/id3tag.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "v1_block.h"

namespace sondral {
namespace {

using test_files::Audio;
using test_files::Bytes;
using test_files::Concat;
using test_files::Field;
using test_files::LastBlock;
using test_files::TempFolder;
using test_files::V1Block;

// Each test gets its own TempFolder and a Tid3tag that starts with no file loaded, since Google
// Test builds a new fixture object for every test.
class Id3tagTest : public ::testing::Test {
 protected:
  TempFolder folder;
  Tid3tag tag;
};

// 127 bytes is one short of the 128-byte block, so no tag can be found; LoadTag still records the
// name but leaves the fields alone, and SaveTag appends a block after all 127 bytes, giving 127 +
// 128 = 255.
TEST_F(Id3tagTest, FileOf127BytesHasNoTagAndGetsOneAppended) {
  std::string file = folder.Write("a.mp3", Audio(127));
  tag.SetTitle("kept");
  EXPECT_EQ(tag.LoadTag(file), kId3v1NoTag);
  EXPECT_EQ(tag.FileName, file);
  EXPECT_EQ(tag.Title, "kept");

  EXPECT_EQ(tag.SaveTag(file), kId3v1Ok);
  Bytes after = folder.Read("a.mp3");
  ASSERT_EQ(after.size(), 255u);
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 127), Audio(127));
  EXPECT_EQ(Field(LastBlock(after), 0, 7), std::string("TAGkept"));
}

// "=" saves to the file named by the last LoadTag; with a tag already at the end, the same 128
// bytes are rewritten and the file keeps its size of 300 + 128.
TEST_F(Id3tagTest, SaveReplacesAnExistingBlockInPlace) {
  std::string file = folder.Write("a.mp3", Concat(Audio(300), V1Block("Old", "", "", "", "", 1)));
  ASSERT_EQ(tag.LoadTag(file), kId3v1Ok);
  tag.SetTitle("New");
  EXPECT_EQ(tag.SaveTag("="), kId3v1Ok);
  Bytes after = folder.Read("a.mp3");
  EXPECT_EQ(after, Concat(Audio(300), V1Block("New", "", "", "", "", 1)));
}

// KillTag cuts only the last 128 bytes and reports NoTag once no block is left, while the loaded
// fields stay in memory for a later save.
TEST_F(Id3tagTest, KillCutsTheBlockOnceAndKeepsTheFields) {
  std::string file = folder.Write("a.mp3", Concat(Audio(300), V1Block("Song", "", "", "", "", 2)));
  ASSERT_EQ(tag.LoadTag(file), kId3v1Ok);
  EXPECT_EQ(tag.KillTag(), kId3v1Ok);
  EXPECT_EQ(folder.Read("a.mp3"), Audio(300));
  EXPECT_EQ(tag.KillTag(), kId3v1NoTag);
  EXPECT_EQ(folder.Read("a.mp3"), Audio(300));
  EXPECT_EQ(tag.Title, "Song");
  EXPECT_EQ(tag.Genre, 2);

  // A later save writes the tag again.
  EXPECT_EQ(tag.SaveTag("="), kId3v1Ok);
  EXPECT_EQ(folder.Read("a.mp3"), Concat(Audio(300), V1Block("Song", "", "", "", "", 2)));
}

// With no file loaded, KillTag has no name to act on; a 50-byte file is too short for a block, so
// the second kill leaves it untouched.
TEST_F(Id3tagTest, KillWithoutAFileFails) {
  EXPECT_EQ(tag.KillTag(), kId3v1FileNotFound);
  std::string file = folder.Write("short.mp3", Audio(50));
  EXPECT_EQ(tag.LoadTag(file), kId3v1NoTag);
  EXPECT_EQ(tag.KillTag(), kId3v1NoTag);
  EXPECT_EQ(folder.Read("short.mp3"), Audio(50));
}

// Only the exact bytes "TAG" mark a block, so a near-miss marker leaves the fresh tag's fields
// empty, and saving appends a whole new block behind the old bytes instead of overwriting them.
TEST_F(Id3tagTest, MarkerIsCaseSensitive) {
  for (const char *marker : {"tag", "TAg"}) {
    SCOPED_TRACE(marker);
    Bytes block = V1Block("Title", "", "", "", "", 0);
    std::memcpy(block.data(), marker, 3);
    Bytes contents = Concat(Audio(10), block);
    std::string file = folder.Write("a.mp3", contents);
    Tid3tag fresh;
    EXPECT_EQ(fresh.LoadTag(file), kId3v1NoTag);
    EXPECT_EQ(fresh.Title, "");
    EXPECT_EQ(fresh.SaveTag(file), kId3v1Ok);
    Bytes after = folder.Read("a.mp3");
    ASSERT_EQ(after.size(), contents.size() + 128);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + contents.size()), contents);
  }
}

// A failed load keeps the name, the protection flag and the fields of the last good load, and a
// failed save must neither change the name nor create the file.
TEST_F(Id3tagTest, MissingFileChangesNothing) {
  std::string file = folder.Write("a.mp3", Concat(Audio(10), V1Block("T", "", "", "", "", 0)));
  ASSERT_EQ(tag.LoadTag(file), kId3v1Ok);
  EXPECT_EQ(tag.LoadTag(folder.File("missing.mp3")), kId3v1FileNotFound);
  EXPECT_EQ(tag.FileName, file);
  EXPECT_FALSE(tag.WriteProtected);
  EXPECT_EQ(tag.Title, "T");
  EXPECT_EQ(tag.SaveTag(folder.File("missing.mp3")), kId3v1FileNotFound);
  EXPECT_EQ(tag.FileName, file);
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.mp3")));
  // A folder is no file.
  EXPECT_EQ(tag.LoadTag(folder.Folder().string()), kId3v1FileNotFound);
}

#ifndef _WIN32
// Only regular files hold tags: a named pipe (which an open would wait on
// until some writer came) and a device answer at once, as a missing file.
TEST_F(Id3tagTest, PipesAndDevicesAreNoTagFiles) {
  // mkfifo makes a named pipe; each name then goes through load, save and kill, and FileName is
  // set by hand so that KillTag meets the name LoadTag refused to store.
  const std::string pipe = folder.File("pipe.mp3");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
  for (const std::string &name : {pipe, std::string("/dev/null")}) {
    SCOPED_TRACE(name);
    Tid3tag other;
    EXPECT_EQ(other.LoadTag(name), kId3v1FileNotFound);
    EXPECT_EQ(other.FileName, "");
    EXPECT_EQ(other.SaveTag(name), kId3v1FileNotFound);
    other.FileName = name;
    EXPECT_EQ(other.KillTag(), kId3v1FileNotFound);
  }
}
#endif

// V1Block zero-pads "Comment", so byte 125 is already zero; setting byte 126 to 9 makes the block
// carry track 9. The later load of a file without a block keeps every one of these fields.
TEST_F(Id3tagTest, FileWithoutTagKeepsTheFieldsOfTheLastOne) {
  Bytes block = V1Block("Title", "Artist", "Album", "1999", "Comment", 17);
  block[125] = 0;
  block[126] = 9;
  ASSERT_EQ(tag.LoadTag(folder.Write("a.mp3", Concat(Audio(10), block))), kId3v1Ok);
  std::string plain = folder.Write("b.mp3", Audio(500));
  EXPECT_EQ(tag.LoadTag(plain), kId3v1NoTag);
  EXPECT_EQ(tag.FileName, plain);
  EXPECT_EQ(tag.Title, "Title");
  EXPECT_EQ(tag.Artist, "Artist");
  EXPECT_EQ(tag.Album, "Album");
  EXPECT_EQ(tag.Year, "1999");
  EXPECT_EQ(tag.Comment, "Comment");
  EXPECT_EQ(tag.Track, 9);
  EXPECT_TRUE(tag.Rev1);
  EXPECT_EQ(tag.Genre, 17);
}

// The same 30 bytes fill title and artist, and their first 4 fill the year. Trailing zeros, blanks
// and 0xFF are stripped in any mix, while a zero or blank inside the text stays; each file is
// exactly one 128-byte block, with no audio in front of it.
TEST_F(Id3tagTest, TrailingZerosBlanksAndFFAreDropped) {
  struct Case {
    const char *name;
    std::string field;  // 30 bytes
    std::string loaded;
  };
  const Case cases[] = {
      {"zeros", "Song" + std::string(26, '\0'), "Song"},
      {"blanks", "Song" + std::string(26, ' '), "Song"},
      {"mix", "Song" + std::string("\0 \xFF \0\xFF", 6) + std::string(20, ' '), "Song"},
      {"all blanks", std::string(30, ' '), ""},
      {"zero inside", std::string("A\0B", 3) + std::string(27, ' '), std::string("A\0B", 3)},
      {"blank inside", "A B" + std::string(27, '\xFF'), "A B"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes block = V1Block("", "", "", "", "", 0);
    std::memcpy(block.data() + test_files::kTitleAt, c.field.data(), 30);
    std::memcpy(block.data() + test_files::kArtistAt, c.field.data(), 30);
    std::memcpy(block.data() + test_files::kYearAt, c.field.data(), 4);
    ASSERT_EQ(tag.LoadTag(folder.Write("a.mp3", block)), kId3v1Ok);
    EXPECT_EQ(tag.Title, c.loaded);
    EXPECT_EQ(tag.Artist, c.loaded);
    EXPECT_EQ(tag.Year, c.loaded.substr(0, 4));
  }
}

// The zero inside the title survives the load, and on saving the field is padded with zeros. The
// 27 trailing blanks therefore come back as 27 zero bytes.
TEST_F(Id3tagTest, ZeroByteInsideATitleIsWrittenBack) {
  Bytes block = V1Block("", "", "", "", "", 0);
  std::string field = std::string("A\0B", 3) + std::string(27, ' ');
  std::memcpy(block.data() + test_files::kTitleAt, field.data(), 30);
  std::string file = folder.Write("a.mp3", block);
  ASSERT_EQ(tag.LoadTag(file), kId3v1Ok);
  ASSERT_EQ(tag.SaveTag(file), kId3v1Ok);
  EXPECT_EQ(Field(folder.Read("a.mp3"), test_files::kTitleAt, 30),
            std::string("A\0B", 3) + std::string(27, '\0'));
}

// Only byte 125 zero with byte 126 non-zero yields a track, and the comment then ends at 28 bytes.
// In the last case the non-zero byte 125 makes all 30 bytes comment text, the two bytes included.
TEST_F(Id3tagTest, TrackNeedsAZeroAtByte125AndANonZeroByte126) {
  struct Case {
    unsigned char byte125, byte126;
    uint8_t track;
    bool rev1;
    std::string comment;
  };
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCD";  // 30 bytes
  const Case cases[] = {
      {0x00, 0x07, 7, true, letters.substr(0, 28)},
      {0x00, 0x00, 0, false, letters.substr(0, 28)},
      {0x78, 0x07, 0, false, letters.substr(0, 28) + "\x78\x07"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.byte125) << "/" << int(c.byte126));
    Bytes block = V1Block("", "", "", "", letters, 0);
    block[125] = c.byte125;
    block[126] = c.byte126;
    ASSERT_EQ(tag.LoadTag(folder.Write("a.mp3", block)), kId3v1Ok);
    EXPECT_EQ(tag.Track, c.track);
    EXPECT_EQ(tag.Rev1, c.rev1);
    EXPECT_EQ(tag.Comment, c.comment);
  }
}

// The second load sets the full 30-byte comment, with nothing of the earlier "abc" left over.
TEST_F(Id3tagTest, LongCommentReplacesAShortOne) {
  ASSERT_EQ(tag.LoadTag(folder.Write("a.mp3", V1Block("", "", "", "", "abc", 0))), kId3v1Ok);
  EXPECT_EQ(tag.Comment, "abc");
  const std::string letters(30, 'x');
  ASSERT_EQ(tag.LoadTag(folder.Write("b.mp3", V1Block("", "", "", "", letters, 0))), kId3v1Ok);
  EXPECT_EQ(tag.Comment, letters);
}

// Bytes 0 to 147 and 255 load without warning, 148 to 254 give GenreWarning; either way the genre
// byte and every text field are loaded.
TEST_F(Id3tagTest, GenreBytesWithoutANameWarnButLoadEveryField) {
  const std::pair<unsigned char, uint16_t> cases[] = {
      {0, kId3v1Ok}, {147, kId3v1Ok}, {255, kId3v1Ok},
      {148, kId3v1GenreWarning}, {200, kId3v1GenreWarning}, {254, kId3v1GenreWarning}};
  for (auto [genre, result] : cases) {
    SCOPED_TRACE(int(genre));
    Tid3tag fresh;
    EXPECT_EQ(fresh.LoadTag(folder.Write("a.mp3", V1Block("T", "A", "B", "2001", "C", genre))),
              result);
    EXPECT_EQ(fresh.Genre, genre);
    EXPECT_EQ(fresh.Title, "T");
    EXPECT_EQ(fresh.Comment, "C");
  }
}

// Text setters cut to the field width, 30 bytes or 4 for the year, and leave shorter text as it
// is; a non-zero track sets Rev1 and a zero track clears it.
TEST_F(Id3tagTest, SettersKeepTheFieldWidths) {
  tag.SetTitle(std::string(40, 't'));
  tag.SetArtist(std::string(31, 'a'));
  tag.SetAlbum("short");
  tag.SetComment(std::string(35, 'c'));
  tag.SetYear("20001");
  EXPECT_EQ(tag.Title, std::string(30, 't'));
  EXPECT_EQ(tag.Artist, std::string(30, 'a'));
  EXPECT_EQ(tag.Album, "short");
  EXPECT_EQ(tag.Comment, std::string(30, 'c'));
  EXPECT_EQ(tag.Year, "2000");
  tag.SetTrack(5);
  EXPECT_TRUE(tag.Rev1);
  tag.SetTrack(0);
  EXPECT_FALSE(tag.Rev1);
  EXPECT_EQ(tag.Track, 0);
}

// With a track set, only the first 28 comment bytes are written, followed by a zero and the track
// byte; the full 30-character comment stays in memory, so track 0 writes it whole again.
TEST_F(Id3tagTest, FullCommentGivesWayToTheTrack) {
  const std::string comment = "abcdefghijklmnopqrstuvwxyzABCD";
  std::string file = folder.Write("a.mp3", {});
  tag.SetComment(comment);
  tag.SetTrack(5);
  ASSERT_EQ(tag.SaveTag(file), kId3v1Ok);
  EXPECT_EQ(Field(folder.Read("a.mp3"), test_files::kCommentAt, 30),
            comment.substr(0, 28) + std::string("\0\x05", 2));

  tag.SetTrack(0);
  ASSERT_EQ(tag.SaveTag(file), kId3v1Ok);
  EXPECT_EQ(Field(folder.Read("a.mp3"), test_files::kCommentAt, 30), comment);
}

// A default tag written to an empty file is the marker, zero bytes, and genre byte 255 as its last
// byte.
TEST_F(Id3tagTest, NewTagIntoAnEmptyFile) {
  std::string file = folder.Write("a.mp3", {});
  EXPECT_EQ(tag.SaveTag(file), kId3v1Ok);
  Bytes expected(128, 0);
  std::memcpy(expected.data(), "TAG", 3);
  expected[127] = 255;
  EXPECT_EQ(folder.Read("a.mp3"), expected);
  EXPECT_EQ(tag.FileName, file);
}

// Without a loaded file "=" names nothing, so the save fails and FileName stays empty. A load that
// finds no tag still sets the name, so the next "=" save appends a block to that file.
TEST_F(Id3tagTest, EqualsSignNeedsAKnownFile) {
  EXPECT_EQ(tag.SaveTag("="), kId3v1FileNotFound);
  EXPECT_EQ(tag.FileName, "");

  std::string file = folder.Write("a.mp3", Audio(20));
  ASSERT_EQ(tag.LoadTag(file), kId3v1NoTag);
  tag.SetArtist("Someone");
  EXPECT_EQ(tag.SaveTag("="), kId3v1Ok);
  EXPECT_EQ(folder.Read("a.mp3"), Concat(Audio(20), V1Block("", "Someone", "", "", "", 255)));
}

// Makes a file write-protected the way the platform knows it.
void MakeReadOnly(const std::string &file) {
#ifdef _WIN32
  // On Windows the read-only attribute is one of the attributes that make a file write-protected.
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
#else
  // Mode 0444 takes write permission away from everyone, so an ordinary user's write test fails.
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
#endif
}

// Load notes the protection; save and kill refuse and write nothing.
void CheckReadOnlyFile(const std::string &file, const Bytes &contents, const TempFolder &folder) {
  // A fresh tag, so WriteProtected is what this load found; the last check reads "ro.mp3", the
  // name the caller's file must have.
  Tid3tag tag;
  EXPECT_EQ(tag.LoadTag(file), kId3v1Ok);
  EXPECT_TRUE(tag.WriteProtected);
  tag.SetTitle("Changed");
  EXPECT_EQ(tag.SaveTag("="), kId3v1WriteProtected);
  EXPECT_EQ(tag.KillTag(), kId3v1WriteProtected);
  EXPECT_EQ(folder.Read("ro.mp3"), contents);
}

TEST_F(Id3tagTest, WriteProtectedFilesAreLeftAlone) {
  Bytes contents = Concat(Audio(40), V1Block("Song", "", "", "", "", 3));
  std::string file = folder.Write("ro.mp3", contents);
  MakeReadOnly(file);
#ifndef _WIN32
  // Root passes write-permission checks even on a 0444 file, so the checks run in a child process
  // that first switches to a non-root user id with setuid. The child exits with 1 on any failed
  // expectation, because the parent only sees its exit code.
  if (geteuid() == 0) {
    // root may write any file: check as an ordinary user in a child process.
    EXPECT_EXIT(
        {
          if (setuid(65534) != 0) std::exit(2);
          CheckReadOnlyFile(file, contents, folder);
          std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // The check already ran in the child, so the root process does not run it again.
    return;
  }
#endif
  CheckReadOnlyFile(file, contents, folder);
}

}  // namespace
}  // namespace sondral
