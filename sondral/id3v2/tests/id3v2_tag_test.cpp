/*
 * Tests the in-memory side of Tid3v2tag: its starting values, the tag and frame flag accessors,
 * the range checks on frame indices, adding and deleting frames, and the frame codec that
 * compresses, inflates, unsynchronises and resyncs a frame's data. Frame indices start at 1, as
 * AddFrame's returns and the out-of-range cases show. The codec tests build frames with FrameWith,
 * whose held format bits say what state the data is in. They then check that Data, DataLength,
 * SyncedSize and DataFlags.Format move together and that WriteFlags stays as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "id3v2/id3v2_tag.h"
#include "id3v2/zlib_buffer.h"

namespace sondral {
namespace {

using Bytes = std::vector<uint8_t>;
namespace R = FrameDataResult;

TEST(Tid3v2tag, StartsWithTheDocumentedDefaults) {
  Tid3v2tag tag;
  EXPECT_EQ(tag.MajorVersion, 3);
  EXPECT_EQ(tag.MinorVersion, 0);
  EXPECT_EQ(tag.TagSize, 0u);
  EXPECT_EQ(tag.TagFlags, 0);
  EXPECT_EQ(tag.ExtendedFlags, 0);
  EXPECT_EQ(tag.PaddingSize, 0u);
  EXPECT_EQ(tag.ExtendedHeaderSize, 0u);
  EXPECT_EQ(tag.TagCRC, 0u);
  EXPECT_EQ(tag.Restrictions, 0);
  EXPECT_EQ(tag.LastResult, 0);
  EXPECT_EQ(tag.FileName, "");
  EXPECT_EQ(tag.TagStart, 0u);
  EXPECT_TRUE(tag.Loaded);
  EXPECT_EQ(tag.Progress, 0);
  EXPECT_EQ(tag.StatusText, "");
  EXPECT_EQ(tag.Frames.Count(), 0u);
  EXPECT_TRUE(tag.AcceptRevisions);
  EXPECT_FALSE(tag.DropUnsupported);
  EXPECT_TRUE(tag.TidyFrames);
  EXPECT_EQ(tag.CompressionLevel, 2);
  EXPECT_EQ(tag.PaddingMode, PaddingModes::FillOldRoom);
  EXPECT_EQ(tag.PaddingBlock, 4096u);
  EXPECT_EQ(tag.PaddingThreshold, 4096u);
}

// Each case pairs a setter, reached through a member pointer, with the flag byte it must change
// and the bit it owns.
TEST(Tid3v2tag, EachTagFlagSetterChangesExactlyItsBit) {
  struct Case {
    void (Tid3v2tag::*set)(bool);
    uint8_t Tid3v2tag::*field;
    uint8_t bit;
  };
  const Case cases[] = {
      {&Tid3v2tag::SetUnsynchronisation, &Tid3v2tag::TagFlags, 0x80},
      {&Tid3v2tag::SetExtendedHeader, &Tid3v2tag::TagFlags, 0x40},
      {&Tid3v2tag::SetExperimental, &Tid3v2tag::TagFlags, 0x20},
      {&Tid3v2tag::SetFooter, &Tid3v2tag::TagFlags, 0x10},
      {&Tid3v2tag::SetUpdate, &Tid3v2tag::ExtendedFlags, 0x40},
      {&Tid3v2tag::SetCRCPresent, &Tid3v2tag::ExtendedFlags, 0x20},
      {&Tid3v2tag::SetRestricted, &Tid3v2tag::ExtendedFlags, 0x10},
  };
  for (const Case &c : cases) {
    Tid3v2tag tag;
    // 0x5A already has 0x40 and 0x10 set and 0x80 and 0x20 clear, so both directions get tested.
    // For 0x80, setting gives 0xDA and clearing gives 0x5A again; for 0x40, setting leaves 0x5A
    // and clearing gives 0x1A.
    tag.TagFlags = tag.ExtendedFlags = 0x5A;
    (tag.*c.set)(true);
    EXPECT_EQ(tag.*c.field, 0x5A | c.bit) << int(c.bit);
    (tag.*c.set)(false);
    EXPECT_EQ(tag.*c.field, 0x5A & ~c.bit) << int(c.bit);
  }
  Tid3v2tag tag;
  // 0xC0 holds the unsynchronisation and extended-header bits; 0x70 holds the update, CRC and
  // restriction bits.
  tag.TagFlags = 0xC0;
  tag.ExtendedFlags = 0x70;
  EXPECT_TRUE(tag.GetUnsynchronisation() && tag.GetExtendedHeader());
  EXPECT_TRUE(tag.GetUpdate() && tag.GetCRCPresent() && tag.GetRestricted());
}

TEST(Tid3v2tag, FlagBytesAndBitsOfBothPairs) {
  Tid3v2tag tag;
  uint32_t i = tag.AddFrame("TIT2");
  // Flag bytes are numbered 1 for status and 2 for format. Write status 0x70 and write format 0x4F
  // together turn on every one of the eight Write getters checked below.
  tag.SetFlagByte(i, TFlagPair::Write, 1, 0x70);
  tag.SetFlagByte(i, TFlagPair::Write, 2, 0x4F);
  // Data format 0x4E is grouping 0x40, compression 0x08, encryption 0x04 and unsynchronisation
  // 0x02, leaving out the data length indicator 0x01.
  tag.SetFlagByte(i, TFlagPair::Data, 2, 0x4E);
  EXPECT_EQ(tag.Frame(i).WriteFlags, (TFrameFlags{0x70, 0x4F}));
  // The Data status byte was never set, so it reads as AddFrame left it.
  EXPECT_EQ(tag.GetFlagByte(i, TFlagPair::Data, 1), 0);
  EXPECT_EQ(tag.GetFlagByte(i, TFlagPair::Data, 2), 0x4E);
  EXPECT_TRUE(tag.WriteTagAlterPreservation(i) && tag.WriteFileAlterPreservation(i) &&
              tag.WriteReadOnly(i) && tag.WriteGrouping(i) && tag.WriteCompression(i) &&
              tag.WriteEncryption(i) && tag.WriteUnsynchronisation(i) &&
              tag.WriteDataLengthIndicator(i));
  EXPECT_TRUE(tag.DataGrouping(i) && tag.DataCompression(i) && tag.DataEncryption(i) &&
              tag.DataUnsynchronisation(i));
  // SetFlagByte replaces the whole byte rather than OR-ing into it, so grouping and the data
  // length indicator drop out.
  tag.SetFlagByte(i, TFlagPair::Write, 2, FrameFormat::Compression);
  EXPECT_TRUE(tag.WriteCompression(i));
  EXPECT_FALSE(tag.WriteGrouping(i) || tag.WriteDataLengthIndicator(i));

  // Byte numbers other than 1 and 2 throw, whichever pair is named.
  EXPECT_THROW(tag.GetFlagByte(i, TFlagPair::Data, 3), ERangeError);
  EXPECT_THROW(tag.SetFlagByte(i, TFlagPair::Write, 0, 1), ERangeError);
}

TEST(Tid3v2tag, PerFrameOperationsRaiseTheRangeError) {
  Tid3v2tag tag;
  tag.AddFrame("TALB");
  // With one frame, 0 and 2 both lie outside the range 1..Count. DeleteFrame reports this by
  // returning false, where the other calls throw.
  for (uint32_t bad : {0u, 2u}) {
    EXPECT_THROW(tag.GetFrameID(bad), ERangeError);
    EXPECT_THROW(tag.SetDataLength(bad, 1), ERangeError);
    EXPECT_THROW(tag.GetGroupID(bad), ERangeError);
    EXPECT_THROW(tag.CompressFrameData(bad, 3), ERangeError);
    EXPECT_THROW(tag.DecompressFrameData(bad), ERangeError);
    EXPECT_THROW(tag.UnsyncFrameData(bad), ERangeError);
    EXPECT_THROW(tag.ResyncFrameData(bad), ERangeError);
    EXPECT_FALSE(tag.DeleteFrame(bad));
  }
  try {
    tag.GetFrameDataSize(5);
  } catch (const ERangeError &error) {
    EXPECT_STREQ(error.what(), "Array range out of bounds.");
  }
}

TEST(Tid3v2tag, AddFrameZeroesEveryFieldAndDeleteKeepsTheOrder) {
  Tid3v2tag tag;
  // Four frames are added, the ID "TIT2" twice, so that counting finds a duplicate.
  for (const char *id : {"TIT2", "tpe1", "COMM", "TIT2"}) tag.AddFrame(id);
  tag.SetEncryptionMethod(2, 0x81);
  tag.SetGroupID(2, 0x82);
  EXPECT_EQ(tag.GetEncryptionMethod(2), 0x81);
  EXPECT_EQ(tag.GetGroupID(2), 0x82);
  const TFrameRecord &fresh = tag.Frame(3);
  EXPECT_EQ(fresh.ID, "COMM");
  EXPECT_TRUE(fresh.Data.empty());
  EXPECT_EQ(fresh.SyncedSize + fresh.DataLength + fresh.EncryptionMethod + fresh.GroupID, 0u);
  EXPECT_EQ(fresh.DataFlags, TFrameFlags{});
  EXPECT_EQ(fresh.WriteFlags, TFrameFlags{});
  EXPECT_EQ(tag.CountFramesOfID("TIT2"), 2u);
  // ID matching is case-sensitive: "tit2" matches neither TIT2 frame.
  EXPECT_EQ(tag.CountFramesOfID("tit2"), 0u);

  // Deleting moves the later frames down one place each, so COMM goes from 3 to 2 and the second
  // TIT2 from 4 to 3.
  EXPECT_TRUE(tag.DeleteFrame(2));
  EXPECT_EQ(tag.GetFrameID(2), "COMM");
  EXPECT_EQ(tag.GetFrameID(3), "TIT2");
  tag.ClearFrames();
  EXPECT_EQ(tag.Frames.Count(), 0u);
}

// A frame holding the given bytes with the given format bits held.
uint32_t FrameWith(Tid3v2tag &tag, Bytes data, uint8_t heldFormat = 0) {
  // Only DataFlags.Format is set. WriteFlags stays as AddFrame left it, so codec tests can tell
  // whether the codec touched it.
  uint32_t i = tag.AddFrame("TXXX");
  tag.Frame(i).Data = std::move(data);
  tag.Frame(i).DataFlags.Format = heldFormat;
  return i;
}

TEST(FrameCodec, CompressRecordsTheLengthAndDecompressRestores) {
  Tid3v2tag tag;
  Bytes plain(3000, 'q');
  uint32_t i = FrameWith(tag, plain);
  // These write flags are set only so the test can show that compressing and inflating leave them
  // alone.
  tag.Frame(i).WriteFlags = {0x10, 0x40};
  // The level argument 3 yields the same bytes as ZCompressBuffer at 9. DataLength records the
  // 3000 bytes before compression, and the compression bit is set in the data pair.
  EXPECT_EQ(tag.CompressFrameData(i, 3), R::Done);
  EXPECT_EQ(tag.Frame(i).DataLength, 3000u);
  EXPECT_EQ(tag.Frame(i).Data, ZCompressBuffer(plain, 9));
  EXPECT_TRUE(tag.DataCompression(i));
  EXPECT_EQ(tag.CompressFrameData(i, 3), R::NothingToDo);

  // Inflating clears DataLength back to 0 and clears the held compression bit; a second call then
  // has nothing to do.
  EXPECT_EQ(tag.DecompressFrameData(i), R::Done);
  EXPECT_EQ(tag.Frame(i).Data, plain);
  EXPECT_EQ(tag.Frame(i).DataLength, 0u);
  EXPECT_FALSE(tag.DataCompression(i));
  EXPECT_EQ(tag.DecompressFrameData(i), R::NothingToDo);
  EXPECT_EQ(tag.Frame(i).WriteFlags, (TFrameFlags{0x10, 0x40}));  // never touched
}

TEST(FrameCodec, DecompressWithAWrongLengthStillInflates) {
  Tid3v2tag tag;
  uint32_t i = FrameWith(tag, ZCompressBuffer(Bytes{1, 2, 3, 4}, 9), FrameFormat::Compression);
  // The stored bytes inflate to 4, not the 99 recorded. The data is still replaced, and the
  // mismatch is only reported.
  tag.SetDataLength(i, 99);
  EXPECT_EQ(tag.DecompressFrameData(i), R::LengthMismatch);
  EXPECT_EQ(tag.Frame(i).Data, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(tag.Frame(i).DataLength, 0u);
  EXPECT_FALSE(tag.DataCompression(i));
}

TEST(FrameCodec, DamagedCompressedDataFailsAndLeavesTheFrameAlone) {
  Tid3v2tag tag;
  Bytes damaged = {0x78, 0x9C, 0xFF, 0xFF, 0x00, 0x13};
  // Whatever the inflater makes of these bytes, the result is Failed and the frame keeps its data,
  // its length and its compression bit.
  uint32_t i = FrameWith(tag, damaged, FrameFormat::Compression);
  tag.SetDataLength(i, 6);
  EXPECT_EQ(tag.DecompressFrameData(i), R::Failed);
  EXPECT_EQ(tag.Frame(i).Data, damaged);
  EXPECT_EQ(tag.Frame(i).DataLength, 6u);
  EXPECT_TRUE(tag.DataCompression(i));
}

// A frame claiming an inflated size its few stored bytes cannot reach is
// not inflated at all: it fails as damaged data does, unchanged.
TEST(FrameCodec, ClaimBeyondWhatTheDataCanInflateToFailsLikeDamagedData) {
  Tid3v2tag tag;
  const Bytes packed = ZCompressBuffer(Bytes{0, 'T', 'i', 't', 'l', 'e'}, 9);
  // 0xFFFFFFFF and 2 << 20 (2,097,152) are both far beyond what six packed bytes can inflate to.
  // Each pass adds a new frame, so i is 1 and then 2.
  for (uint32_t claim : {0xFFFFFFFFu, 2u << 20}) {
    uint32_t i = FrameWith(tag, packed, FrameFormat::Compression);
    tag.SetDataLength(i, claim);
    EXPECT_EQ(tag.DecompressFrameData(i), R::Failed) << claim;
    EXPECT_EQ(tag.Frame(i).Data, packed);
    EXPECT_EQ(tag.Frame(i).DataLength, claim);
    EXPECT_TRUE(tag.DataCompression(i));
  }
}

TEST(FrameCodec, EncryptedOrUnsynchronisedDataIsRefusedUnchanged) {
  struct Case {
    uint8_t held;
    int compress, decompress;
  };
  // When both are held, unsynchronisation is reported before encryption, and encryption before
  // compression. In every case the data and the held bits stay unchanged.
  const Case cases[] = {
      {FrameFormat::Unsynchronisation, R::Unsynchronised, R::Unsynchronised},
      {FrameFormat::Unsynchronisation | FrameFormat::Encryption | FrameFormat::Compression,
       R::Unsynchronised, R::Unsynchronised},
      {FrameFormat::Encryption, R::Encrypted, R::Encrypted},
      {FrameFormat::Encryption | FrameFormat::Compression, R::Encrypted, R::Encrypted},
  };
  for (const Case &c : cases) {
    Tid3v2tag tag;
    uint32_t i = FrameWith(tag, {0xFF, 0x00, 0x00}, c.held);
    EXPECT_EQ(tag.CompressFrameData(i, 3), c.compress) << int(c.held);
    EXPECT_EQ(tag.DecompressFrameData(i), c.decompress) << int(c.held);
    EXPECT_EQ(tag.Frame(i).Data, (Bytes{0xFF, 0x00, 0x00}));
    EXPECT_EQ(tag.Frame(i).DataFlags.Format, c.held);
  }
}

TEST(FrameCodec, UnsyncRecordsSizesAndResyncUndoes) {
  Tid3v2tag tag;
  uint32_t i = FrameWith(tag, {0xFF, 0xE1, 0x41});
  // 0xFF followed by 0xE1 (0xE0 or above) gets a zero put after it, so 3 bytes become 4.
  // DataLength and SyncedSize both record the 3 bytes before the change.
  EXPECT_EQ(tag.UnsyncFrameData(i), R::Done);
  EXPECT_EQ(tag.Frame(i).Data, (Bytes{0xFF, 0x00, 0xE1, 0x41}));
  EXPECT_EQ(tag.Frame(i).DataLength, 3u);
  EXPECT_EQ(tag.Frame(i).SyncedSize, 3u);
  EXPECT_EQ(tag.UnsyncFrameData(i), R::NothingToDo);
  EXPECT_EQ(tag.ResyncFrameData(i), R::Done);
  EXPECT_EQ(tag.Frame(i).Data, (Bytes{0xFF, 0xE1, 0x41}));
  EXPECT_EQ(tag.ResyncFrameData(i), R::NothingToDo);

  // Compressed data keeps its recorded content length.
  uint32_t c = FrameWith(tag, {0xFF, 0xFF}, FrameFormat::Compression);
  tag.SetDataLength(c, 500);
  EXPECT_EQ(tag.UnsyncFrameData(c), R::Done);
  EXPECT_EQ(tag.Frame(c).DataLength, 500u);
  EXPECT_EQ(tag.Frame(c).SyncedSize, 2u);
  // The final 0xFF has no byte after it, so no zero follows it.
  EXPECT_EQ(tag.Frame(c).Data, (Bytes{0xFF, 0x00, 0xFF}));
}

}  // namespace
}  // namespace sondral
