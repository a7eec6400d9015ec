// Text frames through ID3v2_GetAsciiText and ID3v2_SetAsciiText.
#include <string>

#include "content_fixture.h"
#include "memory_stream.h"

namespace {

using TextFrames = ContentTest;

// The first byte is the encoding. Reading stops at the first NUL, so {0x00,'A','B',0x00,'D'} gives
// "AB". Data with no bytes or only an encoding byte gives "". Results are single-byte text, as the
// 0x03 case turning two bytes into one shows.
TEST_F(TextFrames, ClientSeesTheDecodedTextUpToItsFirstNul) {
  const struct {
    Bytes data;
    std::string text;
  } cases[] = {
      {{0x00, 'A', 'B', 'C'}, "ABC"},
      {{0x00, 'A', 'B', 0x00, 'D'}, "AB"},
      {{0x00, 'A', 0x0A, 'B'}, "A\n"},  // a final LF reaches the client
      {{0x00, 'A', 0x07, 'B'}, ""},
      {{0x01, 0xFF, 0xFE, 'A', 0, 'B', 0, 0, 0}, "AB"},
      {{0x01, 0xFE, 0xFF, 0, 'A', 0, 'B'}, "AB"},
      {{0x01, 'A', 0x00}, ""},
      {{0x02, 0x00, 'A'}, "A"},
      {{0x09, 'A', 0x00}, "A"},
      {{0x01, 0xFF, 0xFE, 'A', 0, 0x00, 0x01}, "A"},  // U+0100: what came before
      {{0x03, 0xC3, 0xA9}, "\xE9"},
      {{0x03, 0xE2, 0x82, 0xAC}, ""},
      {{0x03, 'A', 0xC3}, "A"},  // truncated pair: what came before
      {{0x04, 'A'}, ""},
      {{0x00}, ""},
      {{}, ""},
  };
  for (const auto &c : cases) {
    // Each case adds and then deletes its frame, so the lookup finds only this case's TCON.
    int32_t index = AddFrame("TCON", c.data);
    EXPECT_EQ(std::string(ID3v2_GetAsciiText(tag, "TCON")), c.text)
        << "data of " << c.data.size() << " bytes, encoding " << (c.data.empty() ? -1 : c.data[0]);
    ID3v2_DeleteFrame(tag, index);
  }
}

// Ids that are not accepted text-frame ids all read as "" and set as 0. The ids and bytes checked
// at the end show that no refused set wrote anything.
TEST_F(TextFrames, OnlyTextFrameIdsAreRead) {
  AddFrame("TXXX", {0x00, 'd', 0x00, 'v'});
  AddFrame("COMM", {0x00, 'e', 'n', 'g', 0x00, 'c'});
  AddFrame("TIT2", {0x00, 'T', 'i', 't', 'l', 'e'});
  for (const char *id : {"TXXX", "COMM", "TIT", "tit2", "TIT2 ", "", static_cast<const char *>(nullptr)}) {
    EXPECT_STREQ(ID3v2_GetAsciiText(tag, id), "") << (id ? id : "null");
    EXPECT_EQ(ID3v2_SetAsciiText(tag, id, "x"), 0) << (id ? id : "null");
  }
  EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TIT2"), "Title");
  EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TALB"), "");  // no such frame
  EXPECT_EQ(FrameIds(), (std::vector<std::string>{"TXXX", "COMM", "TIT2"}));
  EXPECT_EQ(FrameBytes(1), (Bytes{0x00, 'd', 0x00, 'v'}));
}

// The result tells whether a frame holds text afterwards. An empty text with no frame gives 1, but
// an empty text removing an existing frame gives 0.
TEST_F(TextFrames, SetAppendsReplacesAndDeletes) {
  EXPECT_EQ(ID3v2_SetAsciiText(tag, "TPE1", ""), 1);  // nothing to delete: success
  EXPECT_EQ(ID3v2_FrameCount(tag), 0);

  EXPECT_EQ(ID3v2_SetAsciiText(tag, "TPE1", "X"), 1);
  ASSERT_EQ(ID3v2_FrameCount(tag), 1);
  // The frame holds encoding byte 0 followed by the text.
  EXPECT_EQ(FrameBytes(1), (Bytes{0x00, 'X'}));

  AddFrame("TALB", {0x01, 0xFF, 0xFE, 'a', 0});
  // TALB now follows TPE1, and the set must leave TPE1 first. A byte above 0x7F is stored as is
  // under encoding 0.
  EXPECT_EQ(ID3v2_SetAsciiText(tag, "TPE1", "Artist \xE9"), 1);
  EXPECT_EQ(FrameBytes(1), Concat({{0x00}, BytesOf("Artist \xE9")}));  // in place, no terminator

  EXPECT_EQ(ID3v2_SetAsciiText(tag, "TPE1", ""), 0);  // deleted: reported as false
  EXPECT_EQ(FrameIds(), std::vector<std::string>{"TALB"});
}

// Get and set both act on the first TIT2 only, and the second keeps its bytes.
TEST_F(TextFrames, OnlyTheFirstOfTwoFramesWithOneIdIsTouched) {
  AddFrame("TIT2", {0x00, 'o', 'n', 'e'});
  AddFrame("TIT2", {0x00, 't', 'w', 'o'});
  EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TIT2"), "one");
  EXPECT_EQ(ID3v2_SetAsciiText(tag, "TIT2", "uno"), 1);
  EXPECT_EQ(FrameBytes(1), Concat({{0x00}, BytesOf("uno")}));
  EXPECT_EQ(FrameBytes(2), Concat({{0x00}, BytesOf("two")}));
  // A first frame that cannot be decoded hides the second.
  ASSERT_EQ(ID3v2_SetFrameDataP(tag, 1, "\x05zz", 3), 0);
  EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TIT2"), "");
}

// Ids holding a space, a dash or a byte above 0x7F are refused with 0 and add no frame.
TEST_F(TextFrames, AnIdTheFrameListCannotHoldWritesNothing) {
  for (const char *id : {"T T2", "T-12", "T\xC9T2"}) {
    EXPECT_EQ(ID3v2_SetAsciiText(tag, id, "x"), 0) << id;
  }
  EXPECT_EQ(ID3v2_FrameCount(tag), 0);
  // Lower case after the T is stored upper case, and not found under its
  // lower-case form again.
  EXPECT_EQ(ID3v2_SetAsciiText(tag, "Tit2", "x"), 1);
  EXPECT_EQ(FrameIds(), std::vector<std::string>{"TIT2"});
  EXPECT_STREQ(ID3v2_GetAsciiText(tag, "Tit2"), "");
  EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TIT2"), "x");
}

TEST_F(TextFrames, CompressedFrameReadsAndStaysMarkedForCompression) {
  std::string title(200, 'a');
  ASSERT_EQ(ID3v2_SetAsciiText(tag, "TIT2", title.c_str()), 1);
  ASSERT_EQ(ID3v2_CompressFrame(tag, 1), 1);
  // The size check confirms compression took effect before reading: 200 repeated letters come to
  // fewer than 100 bytes.
  ASSERT_LT(ID3v2_GetFrameSize(tag, 1), 100);
  EXPECT_EQ(std::string(ID3v2_GetAsciiText(tag, "TIT2")), title);
  // 201 is the encoding byte plus the 200 letters.
  EXPECT_EQ(ID3v2_GetFrameSize(tag, 1), 201);  // held plain from now on
  EXPECT_EQ(ID3v2_FrameIsCompressed(tag, 1), -1);
  // Setting it keeps the request too.
  ASSERT_EQ(ID3v2_SetAsciiText(tag, "TIT2", "short"), 1);
  // The new text replaces the plain data: encoding byte, then text.
  EXPECT_EQ(FrameBytes(1), Concat({{0x00}, BytesOf("short")}));
  EXPECT_EQ(ID3v2_FrameIsCompressed(tag, 1), -1);
}

// A loaded 2.3 tag of compressed text frames, each with the inflated size
// it claims. Inflating is refused when the claim is beyond what the stored
// bytes can yield, or when the data truly inflates past the ceiling; such a
// frame then reads exactly as one whose compressed data is damaged.
TEST_F(TextFrames, InflationBeyondItsBoundsReadsLikeDamagedData) {
  // Compressed bytes as the library makes them.
  auto compressed = [&](const Bytes &plain) {
    // The lambda borrows the fixture's tag. It adds a PRIV frame, compresses it, copies the stored
    // bytes and deletes the frame, leaving the tag as it was.
    int32_t index = AddFrame("PRIV", plain);
    EXPECT_EQ(ID3v2_CompressFrame(tag, index), 1);
    Bytes packed = FrameBytes(index);
    ID3v2_DeleteFrame(tag, index);
    return packed;
  };
  const Bytes good = Concat({{0x00}, BytesOf("Good")});
  Bytes huge = Concat({{0x00}, BytesOf("Huge")});
  // One byte past SONDRAL_MAX_INFLATED_SIZE, mostly zeros after "Huge". It packs small but
  // inflates beyond the ceiling.
  huge.resize(SONDRAL_MAX_INFLATED_SIZE + 1);
  const Bytes packedHuge = compressed(huge);
  // The large plain buffer is released once its packed form is kept.
  huge = Bytes();
  const Bytes packedTitle = compressed(Concat({{0x00}, BytesOf("Title")}));

  // Only TIT2 claims its true size: 5 is the encoding byte plus "Good". 2u << 20 is 2097152 bytes.
  const struct {
    const char *id;
    Bytes stored;
    uint32_t claim;
    const char *what;
  } frames[] = {
      {"TIT2", compressed(good), 5, "within its bounds"},
      {"TPE1", {0x78, 0x9C, 0xFF, 0xFF, 0x00, 0x13}, 6, "damaged"},
      {"TPE2", packedTitle, 0xFFFFFFFFu, "claims 4 GiB"},
      {"TPE3", packedTitle, 2u << 20, "claims 2 MiB from a few bytes"},
      {"TALB", packedHuge, SONDRAL_MAX_INFLATED_SIZE + 1, "inflates past the ceiling, and says so"},
      {"TCOM", packedHuge, 7, "inflates past the ceiling, claiming 7 bytes"},
  };
  Bytes body;
  // Appends a 32-bit value most significant byte first, the order of 2.3 frame sizes and of the
  // inflated-size field.
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) body.push_back(static_cast<uint8_t>(v >> shift));
  };
  for (const auto &f : frames) {
    body.insert(body.end(), f.id, f.id + 4);
    // The frame size counts the 4-byte inflated-size field plus the stored bytes.
    put32(static_cast<uint32_t>(f.stored.size() + 4));
    body.insert(body.end(), {0x00, 0x80});  // flags: compressed, with the inflated size
    put32(f.claim);
    body.insert(body.end(), f.stored.begin(), f.stored.end());
  }
  // The tag size goes into the header as four 7-bit groups with the top bit of each byte clear. A
  // 300-byte body, for example, becomes 0, 0, 2, 44.
  const uint32_t n = static_cast<uint32_t>(body.size());
  // The header bytes are ID3, major version 3, revision 0 and no flags.
  sondral::test::MemoryStream stream(Concat({{'I', 'D', '3', 3, 0, 0},
                                             {uint8_t(n >> 21 & 0x7F), uint8_t(n >> 14 & 0x7F),
                                              uint8_t(n >> 7 & 0x7F), uint8_t(n & 0x7F)},
                                             body}));
  SondralStream *object = stream.Object();
  ASSERT_EQ(ID3v2_LoadFromStream(tag, &object, 0), 0);
  ASSERT_EQ(ID3v2_FrameCount(tag), 6);

  EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TIT2"), "Good");
  // frames[index - 1] pairs frames 2 to 6 with the last five entries. DeCompressFrame still
  // answers 1 for each one, but the size stays that of the stored bytes.
  for (int32_t index = 2; index <= 6; ++index) {
    const auto &f = frames[index - 1];
    const int32_t stored = static_cast<int32_t>(f.stored.size());
    EXPECT_STREQ(ID3v2_GetAsciiText(tag, f.id), "") << f.what;
    EXPECT_EQ(ID3v2_GetFrameSize(tag, index), stored) << f.what;  // still compressed
    EXPECT_EQ(ID3v2_DeCompressFrame(tag, index), 1) << f.what;
    EXPECT_EQ(ID3v2_GetFrameSize(tag, index), stored) << f.what;
    EXPECT_EQ(ID3v2_FrameIsCompressed(tag, index), -1) << f.what;
  }
}

// Unsynchronisation puts a zero after the 0xFF that precedes 0xE9, so the frame grows from 5 to 6
// bytes. Reading the text and the data removes that zero again.
TEST_F(TextFrames, UnsynchronisedFrameReadsResynchronised) {
  AddFrame("TIT2", {0x00, 'A', 0xFF, 0xE9, 'B'});
  ASSERT_EQ(ID3v2_UnSyncFrame(tag, 1), 0);
  ASSERT_EQ(ID3v2_GetFrameSize(tag, 1), 6);
  EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TIT2"), "A\xFF\xE9" "B");
  EXPECT_EQ(FrameBytes(1), (Bytes{0x00, 'A', 0xFF, 0xE9, 'B'}));
}

// A null handle still gives an empty string rather than a null pointer, and a set through it gives
// 0.
TEST_F(TextFrames, NullHandleGivesEmptyTextAndFalse) {
  EXPECT_STREQ(ID3v2_GetAsciiText(nullptr, "TIT2"), "");
  EXPECT_EQ(ID3v2_SetAsciiText(nullptr, "TIT2", "x"), 0);
}

}  // namespace
