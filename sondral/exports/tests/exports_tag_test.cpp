// The ID3v2 handle, frame-list and header exports, called through the built
// shared library (libsondral.so / Sondral.dll) as a client would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame_data_access.h"
#include "sondral.h"

namespace {

using Bytes = std::vector<uint8_t>;
using sondral::test::FrameBytes;

// A handle freed at the end of the test.
class Tag {
 public:
  // The handle comes from ID3v2_Create and is released in the destructor, so each test frees its
  // tag even when an ASSERT ends the test early.
  Tag() : handle_(ID3v2_Create()) {}
  ~Tag() { ID3v2_Free(handle_); }
  // The implicit conversion lets a Tag be passed straight to every C export that takes a
  // SondralHandle.
  operator SondralHandle() const { return handle_; }

 private:
  SondralHandle handle_;
};

// A fresh handle reports an empty version 3.0 tag that counts as loaded and holds no frames.
TEST(ID3v2Handle, NewTagAnswersTheDefaults) {
  Tag tag;
  ASSERT_NE(static_cast<SondralHandle>(tag), nullptr);
  EXPECT_EQ(ID3v2_TagSize(tag), 0);
  EXPECT_EQ(ID3v2_TagMajorVer(tag), 3);
  EXPECT_EQ(ID3v2_TagMinorVer(tag), 0);
  EXPECT_EQ(ID3v2_Loaded(tag), 1);
  EXPECT_EQ(ID3v2_FrameCount(tag), 0);
}

TEST(ID3v2Handle, TagSizeIsWidenedWithoutSign) {
  Tag tag;
  // Casting to TagHandle<Tid3v2tag> reaches the fields behind the handle, so header values can be
  // set that no export writes.
  auto *object = static_cast<sondral::TagHandle<sondral::Tid3v2tag> *>(static_cast<SondralHandle>(tag));
  object->tag.TagSize = 0xFFFFFFF0u;
  // 0xFFFFFFF0 must come back as 4294967280, not as -16 from sign extension.
  EXPECT_EQ(ID3v2_TagSize(tag), int64_t{0xFFFFFFF0});
  object->tag.MajorVersion = 0xFE;
  // 0xFE must read as 254, not as a negative byte.
  EXPECT_EQ(ID3v2_TagMajorVer(tag), 0xFE);
}

TEST(ID3v2Handle, NullHandleGetsTheFailureValues) {
  // ID3v2_Free answers 1 for a null handle, Sync and UnSync answer -2, and every other export
  // answers 0 or nullptr.
  EXPECT_EQ(ID3v2_Free(nullptr), 1);
  EXPECT_EQ(ID3v2_Loaded(nullptr), 0);
  EXPECT_EQ(ID3v2_FrameCount(nullptr), 0);
  EXPECT_EQ(ID3v2_CheckFrameExists(nullptr, "TIT2"), 0);
  EXPECT_EQ(ID3v2_GetFrameID(nullptr, 1), nullptr);
  EXPECT_EQ(ID3v2_DeleteFrame(nullptr, 1), 0);
  EXPECT_EQ(ID3v2_CreateFrame(nullptr, "TIT2"), 0);
  EXPECT_EQ(ID3v2_CompressFrame(nullptr, 1), 0);
  EXPECT_EQ(ID3v2_DeCompressFrame(nullptr, 1), 0);
  EXPECT_EQ(ID3v2_SyncFrame(nullptr, 1), -2);
  EXPECT_EQ(ID3v2_UnSyncFrame(nullptr, 1), -2);
  EXPECT_EQ(ID3v2_GetFrameSize(nullptr, 1), 0);
  EXPECT_EQ(ID3v2_FrameTypeCount(nullptr, "TIT2"), 0);
  EXPECT_EQ(ID3v2_TagSize(nullptr), 0);
  EXPECT_EQ(ID3v2_TagMajorVer(nullptr), 0);
  EXPECT_EQ(ID3v2_TagMinorVer(nullptr), 0);
  EXPECT_EQ(ID3v2_FrameIsCompressed(nullptr, 1), 0);
}

// Only IDs of exactly four ASCII letters or digits are accepted, and lower-case letters are stored
// upper-cased; any other length, a space, punctuation, an empty string, null or a non-ASCII byte
// is refused with 0.
TEST(ID3v2Frames, CreateFrameUpperCasesAndValidatesTheID) {
  struct Case {
    const char *given;
    const char *stored;  // nullptr: refused
  };
  const Case cases[] = {
      {"tit2", "TIT2"}, {"TPE1", "TPE1"}, {"wXx9", "WXX9"}, {"TIT", nullptr},
      {"TI T2", nullptr}, {"TI-2", nullptr}, {"TIT!", nullptr}, {"TI", nullptr},
      {"TIT2 ", nullptr}, {"", nullptr}, {nullptr, nullptr}, {"T\xC9T2", nullptr},
  };
  Tag tag;
  // count holds the 1-based index the next accepted frame should get, because refused IDs add no
  // frame.
  int32_t count = 0;
  for (const Case &c : cases) {
    int32_t index = ID3v2_CreateFrame(tag, c.given);
    if (c.stored == nullptr) {
      EXPECT_EQ(index, 0) << (c.given ? c.given : "(null)");
      continue;
    }
    EXPECT_EQ(index, ++count) << c.given;
    const char *id = ID3v2_GetFrameID(tag, index);
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id, c.stored);
  }
  EXPECT_EQ(ID3v2_FrameCount(tag), count);
}

TEST(ID3v2Frames, LookupsCompareIDsExactly) {
  Tag tag;
  // TIT2 goes in twice, at positions 2 and 4.
  for (const char *id : {"TALB", "TIT2", "COMM", "TIT2"}) ID3v2_CreateFrame(tag, id);
  // The answer is the 1-based index of the first match, so 2 and not 4; the compare is
  // case-sensitive, so "tit2" finds nothing even though CreateFrame would upper-case it.
  EXPECT_EQ(ID3v2_CheckFrameExists(tag, "TIT2"), 2);
  EXPECT_EQ(ID3v2_CheckFrameExists(tag, "tit2"), 0);
  EXPECT_EQ(ID3v2_CheckFrameExists(tag, "TPE1"), 0);
  EXPECT_EQ(ID3v2_CheckFrameExists(tag, nullptr), 0);
  EXPECT_EQ(ID3v2_FrameTypeCount(tag, "TIT2"), 2);
  EXPECT_EQ(ID3v2_FrameTypeCount(tag, "tit2"), 0);
  EXPECT_EQ(ID3v2_FrameTypeCount(tag, nullptr), 0);

  Tag empty;
  EXPECT_EQ(ID3v2_CheckFrameExists(empty, "TIT2"), 0);
}

TEST(ID3v2Frames, IndexesOutsideTheListGetTheirRangeAnswers) {
  Tag tag;
  ID3v2_CreateFrame(tag, "TIT2");
  ID3v2_CreateFrame(tag, "TALB");
  // Valid indexes here are 1 and 2; 0, 3, -1 and INT32_MIN each fall outside and get that export's
  // range answer.
  for (int32_t bad : {0, 3, -1, INT32_MIN}) {
    EXPECT_EQ(ID3v2_GetFrameID(tag, bad), nullptr) << bad;
    EXPECT_EQ(ID3v2_GetFrameSize(tag, bad), 0) << bad;
    EXPECT_EQ(ID3v2_DeleteFrame(tag, bad), 0) << bad;
    EXPECT_EQ(ID3v2_FrameIsCompressed(tag, bad), 0) << bad;
    EXPECT_EQ(ID3v2_SyncFrame(tag, bad), -2) << bad;
    EXPECT_EQ(ID3v2_UnSyncFrame(tag, bad), -2) << bad;
    EXPECT_EQ(ID3v2_CompressFrame(tag, bad), 0) << bad;
    EXPECT_EQ(ID3v2_DeCompressFrame(tag, bad), 0) << bad;
  }
  // None of the refused calls changed the list.
  EXPECT_EQ(ID3v2_FrameCount(tag), 2);
}

TEST(ID3v2Frames, DeleteMovesLaterFramesDown) {
  Tag tag;
  for (const char *id : {"TIT2", "TALB", "TPE1"}) ID3v2_CreateFrame(tag, id);
  // Deleting frame 2 of TIT2, TALB, TPE1 moves TPE1 from index 3 down to 2.
  EXPECT_EQ(ID3v2_DeleteFrame(tag, 2), 1);
  EXPECT_EQ(ID3v2_FrameCount(tag), 2);
  EXPECT_STREQ(ID3v2_GetFrameID(tag, 2), "TPE1");
  EXPECT_EQ(ID3v2_DeleteFrame(tag, 1), 1);
  EXPECT_EQ(ID3v2_DeleteFrame(tag, 1), 1);
  EXPECT_EQ(ID3v2_FrameCount(tag), 0);
  // On an empty list, index 1 is out of range and is refused with 0.
  EXPECT_EQ(ID3v2_DeleteFrame(tag, 1), 0);
}

TEST(ID3v2Frames, TextBlocksStayValidUntilTheHandleIsFreed) {
  Tag tag;
  ID3v2_CreateFrame(tag, "TIT2");
  ID3v2_CreateFrame(tag, "TALB");
  const char *first = ID3v2_GetFrameID(tag, 1);
  const char *second = ID3v2_GetFrameID(tag, 1);
  // Each GetFrameID call returns its own copy, and the handle keeps every copy readable until it
  // is freed, even after its frame is deleted.
  EXPECT_NE(first, second);  // a fresh block for each call
  ID3v2_DeleteFrame(tag, 1);
  EXPECT_STREQ(first, "TIT2");
  EXPECT_STREQ(second, "TIT2");
}

TEST(ID3v2Compression, CompressTwiceThenDecompress) {
  Tag tag;
  int32_t i = ID3v2_CreateFrame(tag, "TIT2");
  // 2000 bytes of mostly one value compress to well under 100 bytes.
  Bytes plain(2000, 'z');
  plain[0] = 0x01;
  FrameBytes(tag, i) = plain;

  EXPECT_EQ(ID3v2_FrameIsCompressed(tag, i), 0);
  EXPECT_EQ(ID3v2_CompressFrame(tag, i), 1);
  // The compressed flag reads as -1 when set.
  EXPECT_EQ(ID3v2_FrameIsCompressed(tag, i), -1);
  EXPECT_LT(ID3v2_GetFrameSize(tag, i), 100);
  // A frame that is already compressed is refused with 0.
  EXPECT_EQ(ID3v2_CompressFrame(tag, i), 0);

  EXPECT_EQ(ID3v2_DeCompressFrame(tag, i), 1);
  EXPECT_EQ(FrameBytes(tag, i), plain);
  EXPECT_EQ(ID3v2_GetFrameSize(tag, i), 2000);
  // Decompressing restores the bytes and size but leaves the compressed flag set.
  EXPECT_EQ(ID3v2_FrameIsCompressed(tag, i), -1);  // still written compressed
  // Decompressing bytes that are already plain succeeds with 1 and leaves them unchanged.
  EXPECT_EQ(ID3v2_DeCompressFrame(tag, i), 1);     // nothing left to do, no failure
  EXPECT_EQ(FrameBytes(tag, i), plain);
}

TEST(ID3v2Compression, UnsynchronisedDataIsNotCompressed) {
  Tag tag;
  int32_t i = ID3v2_CreateFrame(tag, "TIT2");
  // 0xFF followed by 0xE1 needs a 0x00 inserted between them.
  FrameBytes(tag, i) = {0xFF, 0xE1, 0x41};
  EXPECT_EQ(ID3v2_UnSyncFrame(tag, i), 0);
  // Compression is refused on unsynchronised data, so the flag stays 0 and the inserted 0x00
  // remains.
  EXPECT_EQ(ID3v2_CompressFrame(tag, i), 0);
  EXPECT_EQ(ID3v2_FrameIsCompressed(tag, i), 0);
  EXPECT_EQ(FrameBytes(tag, i), (Bytes{0xFF, 0x00, 0xE1, 0x41}));
}

TEST(ID3v2Compression, DecompressResyncsFirstWhenBothAreRequested) {
  Tag tag;
  int32_t i = ID3v2_CreateFrame(tag, "APIC");
  Bytes plain;
  for (int n = 0; n < 4000; ++n) plain.push_back(static_cast<uint8_t>(n * 7 % 256));
  FrameBytes(tag, i) = plain;
  ASSERT_EQ(ID3v2_CompressFrame(tag, i), 1);
  // With both steps applied, DeCompressFrame has to undo the unsynchronisation first, since the
  // inflater must see the compressed stream as written.
  ASSERT_EQ(ID3v2_UnSyncFrame(tag, i), 0);
  EXPECT_EQ(ID3v2_DeCompressFrame(tag, i), 1);
  EXPECT_EQ(FrameBytes(tag, i), plain);
  EXPECT_EQ(ID3v2_FrameIsCompressed(tag, i), -1);
}

TEST(ID3v2Unsync, UnsyncAndSyncFollowTheByteRules) {
  struct Case {
    Bytes plain, unsynced;
  };
  // A 0x00 goes after 0xFF only when the next byte is 0x00 or at least 0xE0, so FF 00 FF FF gains
  // two zeros, while 0xFF before 0x41 or at the end is kept as is.
  const Case cases[] = {
      {{0xFF, 0xE1, 0x41}, {0xFF, 0x00, 0xE1, 0x41}},
      {{0xFF, 0x41}, {0xFF, 0x41}},
      {{0x41, 0x42, 0xFF}, {0x41, 0x42, 0xFF}},
      {{0xFF, 0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF}},
      {{}, {}},
  };
  for (const Case &c : cases) {
    Tag tag;
    int32_t i = ID3v2_CreateFrame(tag, "TIT2");
    FrameBytes(tag, i) = c.plain;
    EXPECT_EQ(ID3v2_UnSyncFrame(tag, i), 0);
    EXPECT_EQ(FrameBytes(tag, i), c.unsynced);
    // The size follows the growth, for example from 3 to 4 in the first case.
    EXPECT_EQ(ID3v2_GetFrameSize(tag, i), static_cast<int32_t>(c.unsynced.size()));
    // A second unsync or sync on data already in that state answers -1 and changes nothing.
    EXPECT_EQ(ID3v2_UnSyncFrame(tag, i), -1);
    EXPECT_EQ(FrameBytes(tag, i), c.unsynced);
    EXPECT_EQ(ID3v2_SyncFrame(tag, i), 0);
    EXPECT_EQ(FrameBytes(tag, i), c.plain);
    EXPECT_EQ(ID3v2_SyncFrame(tag, i), -1);
  }
}

}  // namespace
