// The ID3v1 exports of the shared library, called as a client calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "sondral.h"
#include "v1_block.h"

namespace sondral {
namespace {

using test_files::Audio;
using test_files::Bytes;
using test_files::Concat;
using test_files::TempFolder;
using test_files::V1Block;

// Each test works on a handle from ID3v1_Create; SetUp stops the test if it is null, and TearDown
// expects ID3v1_Free to return 1.
class Id3v1ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(tag, nullptr); }
  void TearDown() override { EXPECT_EQ(ID3v1_Free(tag), 1); }

  TempFolder folder;
  SondralHandle tag = ID3v1_Create();
};

// A new handle has empty texts, track 0 without Rev1, and genre 255.
TEST_F(Id3v1ExportsTest, NewTagIsEmpty) {
  EXPECT_STREQ(ID3v1_GetTitle(tag), "");
  EXPECT_STREQ(ID3v1_GetYear(tag), "");
  EXPECT_EQ(ID3v1_GetTrack(tag), 0);
  EXPECT_EQ(ID3v1_GetGenre(tag), 255);
  EXPECT_EQ(ID3v1_Rev1(tag), 0);
}

// The getters hand out C strings, so a title holding "A\0B" reads as "A" to a client.
TEST_F(Id3v1ExportsTest, TextOutStopsAtTheFirstZeroByte) {
  Bytes block = V1Block("", "", "", "", "", 0);
  std::memcpy(block.data() + test_files::kTitleAt, "A\0B", 3);
  ASSERT_EQ(ID3v1_Load(tag, folder.Write("a.mp3", block).c_str()), 1);
  EXPECT_STREQ(ID3v1_GetTitle(tag), "A");
}

// A second handle reads the saved file back. Its first kill returns 0, and the second returns
// another code because the block is already gone, leaving exactly the original 64 audio bytes.
TEST_F(Id3v1ExportsTest, FieldsRoundTripThroughAFile) {
  std::string file = folder.Write("a.mp3", Audio(64));
  ID3v1_SetTitle(tag, "Title");
  ID3v1_SetArtist(tag, "Artist");
  ID3v1_SetAlbum(tag, "Album");
  ID3v1_SetYear(tag, "1987");
  ID3v1_SetComment(tag, "Comment");
  ID3v1_SetTrack(tag, 12);
  ID3v1_SetGenre(tag, 17);
  ASSERT_EQ(ID3v1_Save(tag, file.c_str()), 1);

  SondralHandle other = ID3v1_Create();
  ASSERT_EQ(ID3v1_Load(other, file.c_str()), 1);
  EXPECT_STREQ(ID3v1_GetTitle(other), "Title");
  EXPECT_STREQ(ID3v1_GetArtist(other), "Artist");
  EXPECT_STREQ(ID3v1_GetAlbum(other), "Album");
  EXPECT_STREQ(ID3v1_GetYear(other), "1987");
  EXPECT_STREQ(ID3v1_GetComment(other), "Comment");
  EXPECT_EQ(ID3v1_GetTrack(other), 12);
  EXPECT_EQ(ID3v1_Rev1(other), 1);
  EXPECT_EQ(ID3v1_GetGenre(other), 17);
  EXPECT_EQ(ID3v1_Kill(other), 0);
  EXPECT_EQ(ID3v1_Kill(other), 0x1000);
  EXPECT_EQ(folder.Read("a.mp3"), Audio(64));
  EXPECT_EQ(ID3v1_Free(other), 1);
}

// Only the low byte is kept: 256 gives track 0 and clears Rev1, 0x105 gives 5, -1 gives 255, 0x1FF
// gives genre 255 and 0x100 gives genre 0.
TEST_F(Id3v1ExportsTest, TrackAndGenreTakeTheLowByte) {
  ID3v1_SetTrack(tag, 256);
  EXPECT_EQ(ID3v1_GetTrack(tag), 0);
  EXPECT_EQ(ID3v1_Rev1(tag), 0);
  ID3v1_SetTrack(tag, 0x105);
  EXPECT_EQ(ID3v1_GetTrack(tag), 5);
  EXPECT_EQ(ID3v1_Rev1(tag), 1);
  ID3v1_SetTrack(tag, -1);
  EXPECT_EQ(ID3v1_GetTrack(tag), 255);
  ID3v1_SetGenre(tag, 0x1FF);
  EXPECT_EQ(ID3v1_GetGenre(tag), 255);
  ID3v1_SetGenre(tag, 0x100);
  EXPECT_EQ(ID3v1_GetGenre(tag), 0);
}

// A null text acts as the empty text; a null file name makes the load report 0.
TEST_F(Id3v1ExportsTest, NullTextSetsTheEmptyText) {
  ID3v1_SetTitle(tag, "x");
  ID3v1_SetTitle(tag, nullptr);
  EXPECT_STREQ(ID3v1_GetTitle(tag), "");
  EXPECT_EQ(ID3v1_Load(tag, nullptr), 0);
}

// Saving to a name with no file behind it creates a file that holds just the 128-byte block.
TEST_F(Id3v1ExportsTest, SaveToANewNameCreatesAFileHoldingOnlyTheTag) {
  std::string file = folder.File("new.mp3");
  ID3v1_SetTitle(tag, "Fresh");
  ASSERT_EQ(ID3v1_Save(tag, file.c_str()), 1);
  EXPECT_EQ(folder.Read("new.mp3"), V1Block("Fresh", "", "", "", "", 255));
}

TEST_F(Id3v1ExportsTest, SaveToEqualsSignUsesTheLoadedFile) {
  std::string file = folder.Write("a.mp3", Audio(10));
  EXPECT_EQ(ID3v1_Load(tag, file.c_str()), 0);  // no tag yet
  ID3v1_SetAlbum(tag, "Album");
  // The working folder becomes the test folder, so a file literally named "=" would show up there.
  // It is switched back before any expectation, so a failure cannot leave the process in the wrong
  // folder.
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder.Folder());
  SondralBool saved = ID3v1_Save(tag, "=");
  bool equalsCreated = std::filesystem::exists("=");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(equalsCreated);
  EXPECT_EQ(folder.Read("a.mp3"), Concat(Audio(10), V1Block("", "", "Album", "", "", 255)));
}

// With nothing loaded, the save reports 0 and the kill reports a non-zero code.
TEST_F(Id3v1ExportsTest, EqualsSignWithoutAFileFails) {
  EXPECT_EQ(ID3v1_Save(tag, "="), 0);
  EXPECT_EQ(ID3v1_Kill(tag), 0x0100);
}

// Genre 200 has no name, so the load reports 0 even though it loaded the genre byte and the title.
TEST_F(Id3v1ExportsTest, UnnamedGenreLoadsEveryFieldButReportsFalse) {
  std::string file = folder.Write("a.mp3", V1Block("Loaded", "", "", "", "", 200));
  EXPECT_EQ(ID3v1_Load(tag, file.c_str()), 0);
  EXPECT_EQ(ID3v1_GetGenre(tag), 200);
  EXPECT_STREQ(ID3v1_GetTitle(tag), "Loaded");
}

// A null handle gets neutral answers from every export, and the setters simply return.
TEST(Id3v1ExportsNullHandle, AnswersWithoutTouchingMemory) {
  EXPECT_EQ(ID3v1_Free(nullptr), 1);
  EXPECT_EQ(ID3v1_Load(nullptr, "x"), 0);
  EXPECT_EQ(ID3v1_Save(nullptr, "x"), 0);
  EXPECT_NE(ID3v1_Kill(nullptr), 0);
  EXPECT_STREQ(ID3v1_GetTitle(nullptr), "");
  EXPECT_STREQ(ID3v1_GetComment(nullptr), "");
  EXPECT_EQ(ID3v1_GetTrack(nullptr), 0);
  EXPECT_EQ(ID3v1_Rev1(nullptr), 0);
  ID3v1_SetTitle(nullptr, "x");
  ID3v1_SetTrack(nullptr, 3);
  ID3v1_SetGenre(nullptr, 3);
}

// Each genre byte from 0 to 147 maps to a position from 1 to 148 and back again; 148 distinct
// positions mean the mapping is one to one.
TEST(Id3v1GenreList, EveryGenreByteRoundTripsThroughItsOwnPosition) {
  std::set<int32_t> positions;
  for (int32_t genre = 0; genre <= 147; ++genre) {
    int32_t position = ID3v1_GenreDataToList(genre);
    EXPECT_GE(position, 1) << genre;
    EXPECT_LE(position, 148) << genre;
    EXPECT_EQ(ID3v1_GenreListToData(position), genre);
    EXPECT_STRNE(ID3v1_GenreByte2Text(position), "") << genre;
    positions.insert(position);
  }
  EXPECT_EQ(positions.size(), 148u);
}

// ID3v1_GenreByte2Text takes the list position, not the genre byte: for example, byte 123 sits at
// position 1 and byte 28 at position 148.
TEST(Id3v1GenreList, KnownPositionsNamesAndBytes) {
  struct Case {
    int32_t genre, position;
    const char *name;
  };
  const Case cases[] = {
      {0, 18, "Blues"},       {12, 96, "Other"},     {39, 93, "Noise"},
      {147, 137, "Synthpop"}, {123, 1, "A Cappella"}, {28, 148, "Vocal"},
      {40, 6, "Alt. Rock"},   {127, 44, "Drum & Base"}, {146, 80, "JPop"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ID3v1_GenreDataToList(c.genre), c.position) << c.name;
    EXPECT_EQ(ID3v1_GenreListToData(c.position), c.genre) << c.name;
    EXPECT_STREQ(ID3v1_GenreByte2Text(c.position), c.name);
  }
}

// Positions outside 1 to 148 give byte 255 and empty text, and bytes without a name give position
// 0. Since only the low byte counts, 256 acts as byte 0 (position 18), 257 as position 1 (byte
// 123), and 274 as position 18 ("Blues").
TEST(Id3v1GenreList, OutsideTheListIsNoGenre) {
  for (int32_t position : {0, 149, 200, 255}) {
    EXPECT_EQ(ID3v1_GenreListToData(position), 255) << position;
    EXPECT_STREQ(ID3v1_GenreByte2Text(position), "") << position;
  }
  for (int32_t genre : {148, 200, 254, 255}) EXPECT_EQ(ID3v1_GenreDataToList(genre), 0) << genre;
  // Only the low 8 bits count.
  EXPECT_EQ(ID3v1_GenreDataToList(256), 18);
  EXPECT_EQ(ID3v1_GenreListToData(256 + 1), 123);
  EXPECT_STREQ(ID3v1_GenreByte2Text(256 + 18), "Blues");
}

// Repeated calls return the same pointer, so a client may keep a name without copying it.
TEST(Id3v1GenreList, NamesAreConstantText) {
  const char *first = ID3v1_GenreByte2Text(0);
  EXPECT_EQ(ID3v1_GenreByte2Text(0), first);
  const char *blues = ID3v1_GenreByte2Text(18);
  EXPECT_EQ(ID3v1_GenreByte2Text(18), blues);
  EXPECT_STREQ(blues, "Blues");
}

}  // namespace
}  // namespace sondral
