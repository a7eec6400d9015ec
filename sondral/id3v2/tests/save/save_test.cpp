// Saving into real files: the padding policy and its worked examples, moving
// the audio when the tag grows or shrinks, the checks that refuse a save, and
// the bytes of extended headers, unsynchronised and compressed frames.
#include <gtest/gtest.h>
#include <zlib.h>

#include "id3v2/id3v2_save.h"
#include "id3v2/unsync.h"
#include "id3v2/zlib_buffer.h"
#include "save_test_support.h"

namespace sondral::testing {
namespace {

// Passed as both the second and the third argument of SaveTag in every save below.
constexpr uint8_t kOwn = 255;

class SaveToFile : public ::testing::Test {
 protected:
  // A file of `audio` bytes without a tag.
  void MakeFile(size_t audio) {
    audio_ = Audio(audio, 3);
    WriteAll(path_, audio_);
  }
  // A start of -1 saves at the tag's own TagStart, which stays 0 for the files these tests make,
  // so the tag goes at the front.
  uint16_t Save(Tid3v2tag &tag) { return tag.SaveTag(path_, kOwn, kOwn, -1); }
  // The file's audio sits right after a tag of tagSize bytes.
  void ExpectAudioAfter(uint32_t tagSize) {
    // Checks the whole layout: a file exactly tag plus audio long, the audio unshifted after the
    // tag, "ID3" at the front, and a sync-safe size at bytes 6 to 9 that leaves out the 10-byte
    // header, hence the +10.
    Bytes file = ReadAll(path_);
    ASSERT_EQ(file.size(), tagSize + audio_.size());
    EXPECT_EQ(Slice(file, tagSize), audio_);
    EXPECT_EQ(Slice(file, 0, 3), (Bytes{'I', 'D', '3'}));
    EXPECT_EQ(SyncSafeValue(file.data() + 6) + 10, tagSize);
  }

  TempFolder folder_;
  std::string path_ = folder_.File("song.mp3");
  Bytes audio_;
};

// A frame whose data makes a 2.3 tag of `tagSize` bytes without padding.
void SetPrivSize(TFrameRecord &frame, uint32_t tagSize, uint8_t fill) {
  // 20 is the 10-byte tag header plus the 10-byte 2.3 frame header, so a tagSize of 500 gives 480
  // data bytes.
  frame.Data = Bytes(tagSize - 20, fill);
}

TEST_F(SaveToFile, WorkedPaddingExamples) {
  MakeFile(10000);
  Tid3v2tag tag;
  TFrameRecord &frame = AddFrameWith(tag, "PRIV", {});
  // 500 bytes of tag and 10,000 of audio make 10,500; padding fills the file up to the next
  // multiple of 4,096, 12,288, so the padding is 12,288 - 10,500 = 1,788.
  SetPrivSize(frame, 500, 'a');
  ASSERT_EQ(Save(tag), 0);
  EXPECT_EQ(tag.PaddingSize, 1788u);
  EXPECT_EQ(tag.TagSize, 2288u);
  ExpectAudioAfter(2288);  // a file of 12,288 bytes

  // A tag needing 1,500 bytes fits: 788 bytes of padding, nothing moves.
  SetPrivSize(tag.Frames.At(1), 1500, 'b');
  ASSERT_EQ(Save(tag), 0);
  EXPECT_EQ(tag.PaddingSize, 788u);
  ExpectAudioAfter(2288);

  // A tag needing exactly 2,288 bytes gets a whole block of padding and the
  // audio moves back by 4,096 bytes.
  SetPrivSize(tag.Frames.At(1), 2288, 'c');
  // 2,288 + 10,000 is already a multiple of 4,096, yet a tag with no padding at all is not chosen:
  // a whole block of 4,096 is added, giving 2,288 + 4,096 = 6,384 and a 16,384-byte file.
  ASSERT_EQ(Save(tag), 0);
  EXPECT_EQ(tag.PaddingSize, 4096u);
  EXPECT_EQ(tag.TagSize, 6384u);
  EXPECT_EQ(tag.Progress, 100);
  EXPECT_EQ(tag.StatusText, "Save Complete");
  ExpectAudioAfter(6384);

  // And shrinking back moves it forward again.
  SetPrivSize(tag.Frames.At(1), 500, 'd');
  ASSERT_EQ(Save(tag), 0);
  EXPECT_EQ(tag.TagSize, 2288u);
  ExpectAudioAfter(2288);
  Bytes file = ReadAll(path_);
  // Bytes 20 to 499 are the new PRIV data right after both headers, so stale 'c' bytes from the
  // larger tag would show here.
  EXPECT_EQ(Slice(file, 20, 480), Bytes(480, 'd'));
}

TEST_F(SaveToFile, TagGrowingByMoreThanTheAudioStillEndsRightBeforeIt) {
  MakeFile(3000);
  Tid3v2tag tag;
  AddFrameWith(tag, "PRIV", Bytes(100, 'a'));
  ASSERT_EQ(Save(tag), 0);
  ExpectAudioAfter(tag.TagSize);
  AddFrameWith(tag, "APIC", Bytes(50000, 'p'));
  ASSERT_EQ(Save(tag), 0);
  EXPECT_GT(tag.TagSize, 50000u);
  ExpectAudioAfter(tag.TagSize);
  // With the audio shorter than the growth, the result still keeps tag plus audio on a block
  // boundary.
  EXPECT_EQ(ReadAll(path_).size() % 4096, 0u);
}

TEST_F(SaveToFile, EmptyFileGetsTheTagAlone) {
  MakeFile(0);
  Tid3v2tag tag;
  AddFrameWith(tag, "TIT2", Latin1("Title"));
  ASSERT_EQ(Save(tag), 0);
  // A TIT2 frame of 6 data bytes needs 26 bytes of tag; with no audio the padding takes the file
  // to one block, so the tag alone is 4,096 bytes.
  ExpectAudioAfter(4096);
  EXPECT_EQ(tag.FileName, path_);
}

TEST_F(SaveToFile, RefusedSavesLeaveTheFileUntouched) {
  struct Case {
    const char *name;
    void (*prepare)(Tid3v2tag &);
    uint16_t result;
  } cases[] = {
      {"no frames", [](Tid3v2tag &) {}, 0xFD00},
      {"only an empty frame", [](Tid3v2tag &t) { AddFrameWith(t, "TIT2", {}); }, 0xFD00},
      {"revision 1", [](Tid3v2tag &t) { AddFrameWith(t, "TIT2", Latin1("x")); t.MinorVersion = 1; }, 0x1200},
      {"version 2", [](Tid3v2tag &t) { AddFrameWith(t, "TIT2", Latin1("x")); t.MajorVersion = 2; }, 0x1100},
      {"load error", [](Tid3v2tag &t) { AddFrameWith(t, "TIT2", Latin1("x")); t.LastResult = 0x2000; }, 0xFE00},
      {"encryption asked", [](Tid3v2tag &t) { AddFrameWith(t, "TIT2", Latin1("x"), FrameFormat::Encryption); }, 0xC000},
      {"grouping asked", [](Tid3v2tag &t) { AddFrameWith(t, "TIT2", Latin1("x"), FrameFormat::Grouping); }, 0xC100},
  };
  // Each case starts from a fresh file, so a refused save is caught by the file still holding only
  // the audio.
  for (const Case &c : cases) {
    MakeFile(5000);
    Tid3v2tag tag;
    c.prepare(tag);
    EXPECT_EQ(Save(tag), c.result) << c.name;
    EXPECT_EQ(ReadAll(path_), audio_) << c.name;
    // Captureless lambdas compare as function pointers, which picks out the load-error case: its
    // preset LastResult of 0x2000 stays, and every other refusal leaves LastResult at 0.
    EXPECT_EQ(tag.LastResult, c.prepare == cases[4].prepare ? 0x2000 : 0) << c.name;
  }
}

TEST_F(SaveToFile, DroppedRequestsAreWarnedAbout) {
  MakeFile(100);
  Tid3v2tag tag;
  tag.DropUnsupported = true;
  TFrameRecord &frame = AddFrameWith(tag, "TIT2", Latin1("x"), FrameFormat::Grouping | FrameFormat::Encryption);
  // With DropUnsupported set, grouping and encryption are cleared instead of refused, and the save
  // succeeds with the warning 0x0008 in both the result and LastResult.
  EXPECT_EQ(Save(tag), 0x0008);
  EXPECT_EQ(frame.WriteFlags.Format, 0);
  EXPECT_EQ(tag.LastResult, 0x0008);
  Bytes file = ReadAll(path_);
  // The frame header at offset 10 shows size 2 (encoding byte and 'x') and both flag bytes 0, so
  // nothing of the dropped requests reached the file.
  EXPECT_EQ(Slice(file, 10, 10), (Bytes{'T', 'I', 'T', '2', 0, 0, 0, 2, 0, 0}));
}

TEST_F(SaveToFile, FileChecks) {
  Tid3v2tag tag;
  AddFrameWith(tag, "TIT2", Latin1("x"));
  EXPECT_EQ(tag.SaveTag(folder_.File("missing.mp3"), kOwn, kOwn, -1), 0x0100);
  EXPECT_EQ(tag.SaveTag("=", kOwn, kOwn, -1), 0x0100);  // no file of its own yet
  MakeFile(10);
  // A start one byte past the 10-byte file is refused with 0x0800 and writes nothing.
  EXPECT_EQ(tag.SaveTag(path_, kOwn, kOwn, 11), 0x0800);
  EXPECT_EQ(ReadAll(path_), audio_);
  // At the very end of the file the tag is appended.
  EXPECT_EQ(tag.SaveTag(path_, kOwn, kOwn, 10), 0);
  EXPECT_EQ(tag.TagStart, 10u);
  EXPECT_EQ(Slice(ReadAll(path_), 0, 10), audio_);
  // "=" writes at the tag's own place in its own file.
  tag.Frames.At(1).Data = Latin1("y");
  // Offset 30 is 10 audio bytes, the 10-byte tag header and the 10-byte frame header; the frame
  // data {0, 'y'} starts there.
  EXPECT_EQ(tag.SaveTag("=", kOwn, kOwn, -1), 0);
  Bytes file = ReadAll(path_);
  EXPECT_EQ(Slice(file, 0, 10), audio_);
  EXPECT_EQ(Slice(file, 10 + 20, 2), Latin1("y"));
}

TEST_F(SaveToFile, Crc23ExtendedHeaderCoversTheFramesAsWritten) {
  MakeFile(1000);
  Tid3v2tag tag;
  tag.ExtendedFlags = ExtendedFlag::CRC;
  AddFrameWith(tag, "TIT2", Latin1("Title"));
  AddFrameWith(tag, "TPE1", Latin1("Artist"));
  ASSERT_EQ(Save(tag), 0);
  Bytes file = ReadAll(path_);
  EXPECT_EQ(file[5], 0x40);  // extended header announced
  // Two 10-byte frame headers, then data of 6 bytes ({0} + "Title") and 7 bytes ({0} + "Artist").
  const uint32_t frames = 2 * 10 + 6 + 7;
  // The 2.3 extended header's size of 10 leaves out its own 4 size bytes, so it takes 14 bytes:
  // size, flags 0x80 0x00 for CRC, a 4-byte big-endian padding size at 16 to 19, and the CRC at 20
  // to 23.
  EXPECT_EQ(Slice(file, 10, 6), (Bytes{0, 0, 0, 10, 0x80, 0}));
  uint32_t padding = (file[16] << 24) | (file[17] << 16) | (file[18] << 8) | file[19];
  EXPECT_EQ(padding, tag.PaddingSize);
  EXPECT_EQ(10 + 14 + frames + padding, tag.TagSize);
  uint32_t stored = (uint32_t{file[20]} << 24) | (file[21] << 16) | (file[22] << 8) | file[23];
  // The frames start at 10 + 14 = 24, and the 2.3 CRC covers only them, not the padding after
  // them.
  uint32_t expected = static_cast<uint32_t>(crc32(0, file.data() + 24, frames));
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(tag.TagCRC, expected);
  ExpectAudioAfter(tag.TagSize);
}

TEST_F(SaveToFile, Crc24CoversFramesAndPadding) {
  MakeFile(1000);
  Tid3v2tag tag;
  tag.MajorVersion = 4;
  tag.ExtendedFlags = ExtendedFlag::CRC;
  AddFrameWith(tag, "TIT2", Latin1("Title"));
  ASSERT_EQ(Save(tag), 0);
  Bytes file = ReadAll(path_);
  // A 2.4 extended header: sync-safe size 12 counting itself, one flag byte, flag 0x20 for CRC,
  // then 5 data bytes for the CRC.
  EXPECT_EQ(Slice(file, 10, 7), (Bytes{0, 0, 0, 12, 1, 0x20, 5}));
  // The 35-bit CRC field keeps its top bits in byte 17, shifted by 28, and the low 28 bits
  // sync-safe in bytes 18 to 21.
  uint32_t stored = (uint32_t{file[17]} << 28) | (SyncSafeValue(file.data() + 18));
  // The frames start at 10 + 12 = 22, and here the CRC runs to the end of the tag, padding
  // included.
  uint32_t expected = static_cast<uint32_t>(crc32(0, file.data() + 22, tag.TagSize - 22));
  EXPECT_EQ(stored, expected);
  ExpectAudioAfter(tag.TagSize);
}

TEST_F(SaveToFile, OneUnsynchronisedFrameUnsynchronisesTheWholeTag) {
  MakeFile(100);
  Tid3v2tag tag;
  const Bytes plain = Latin1("a\xFF\xE0z");
  AddFrameWith(tag, "TIT2", plain, FrameFormat::Unsynchronisation);
  TFrameRecord &second = AddFrameWith(tag, "TPE1", plain);
  ASSERT_EQ(Save(tag), 0);
  EXPECT_TRUE(tag.TagFlags & 0x80);
  EXPECT_TRUE(second.WriteFlags.Format & FrameFormat::Unsynchronisation);
  Bytes file = ReadAll(path_);
  EXPECT_EQ(file[5], 0x80);
  // A 0x00 goes in after the 0xFF that precedes 0xE0; the explicit length of 5 keeps the embedded
  // zero in the string.
  const Bytes unsynced = Latin1(std::string("a\xFF\0\xE0z", 5));
  // 2.3 frame sizes count the data before unsynchronisation.
  EXPECT_EQ(Slice(file, 10, 10 + unsynced.size()),
            (Bytes{'T', 'I', 'T', '2', 0, 0, 0, 5, 0, 0} + unsynced));
  // The second frame starts after the first one's 10-byte header and 6 written bytes, and it is
  // unsynchronised too, though only the first asked for it.
  EXPECT_EQ(Slice(file, 20 + unsynced.size(), 10 + unsynced.size()),
            (Bytes{'T', 'P', 'E', '1', 0, 0, 0, 5, 0, 0} + unsynced));
  ExpectAudioAfter(tag.TagSize);
}

TEST_F(SaveToFile, CompressedFrameGetsADataLengthIndicatorIn24) {
  MakeFile(100);
  Tid3v2tag tag;
  tag.MajorVersion = 4;
  const Bytes plain = Latin1(std::string(300, 'q'));
  TFrameRecord &frame = AddFrameWith(tag, "TIT2", plain, FrameFormat::Compression);
  ASSERT_EQ(Save(tag), 0);
  EXPECT_EQ(frame.WriteFlags.Format, FrameFormat::Compression | FrameFormat::DataLengthIndicator);
  EXPECT_EQ(frame.DataLength, plain.size());
  Bytes file = ReadAll(path_);
  // In 2.4 the frame size at bytes 14 to 17 is sync-safe and counts the 4-byte data length
  // indicator at 20 to 23, hence size - 4 bytes of zlib data from offset 24.
  const uint32_t size = SyncSafeValue(file.data() + 14);
  EXPECT_EQ(file[19], FrameFormat::Compression | FrameFormat::DataLengthIndicator);
  EXPECT_EQ(SyncSafeValue(file.data() + 20), plain.size());
  Bytes inflated(plain.size());
  uLongf inflatedSize = inflated.size();
  ASSERT_EQ(uncompress(inflated.data(), &inflatedSize, file.data() + 24, size - 4), Z_OK);
  EXPECT_EQ(inflated, plain);
  ExpectAudioAfter(tag.TagSize);
}

// A 2.4 data length indicator always gives the size of the frame's data
// with every conversion undone, whatever the frame recorded before.
TEST_F(SaveToFile, DataLengthIndicatorMatchesTheDataWritten) {
  namespace F = FrameFormat;
  // The 0xFF 0xE0 pair makes UnsyncBytes insert a byte, so the unsynchronised data is longer than
  // the plain data.
  const Bytes plain = Latin1("Title \xFF\xE0 with bytes that unsynchronisation changes");
  Bytes unsynced = plain;
  UnsyncBytes(unsynced);
  const Bytes packed = ZCompressBuffer(plain, 9);
  const struct {
    const char *what;
    Bytes data;
    uint8_t held, written;
    uint32_t recorded;
  } cases[] = {
      {"plain, recorded for older data", plain, F::DataLengthIndicator, F::DataLengthIndicator, 6},
      {"unsynchronised, recorded for older data", unsynced, F::Unsynchronisation | F::DataLengthIndicator,
       F::Unsynchronisation | F::DataLengthIndicator, 6},
      {"compressed, decompressed by this save", packed, F::Compression | F::DataLengthIndicator,
       F::DataLengthIndicator, static_cast<uint32_t>(plain.size())},
      {"compressed and kept so", packed, F::Compression | F::DataLengthIndicator,
       F::Compression | F::DataLengthIndicator, static_cast<uint32_t>(plain.size())},
  };
  for (const auto &c : cases) {
    MakeFile(100);
    Tid3v2tag tag;
    tag.MajorVersion = 4;
    // c.written is the format asked for at this save and c.held the format the data is stored in
    // now; DataLength starts out holding a stale 6.
    TFrameRecord &frame = AddFrameWith(tag, "TIT2", c.data, c.written);
    frame.DataFlags.Format = c.held;
    frame.DataLength = c.recorded;
    ASSERT_EQ(Save(tag), 0) << c.what;
    const Bytes file = ReadAll(path_);
    const uint32_t size = SyncSafeValue(file.data() + 14);
    EXPECT_EQ(file[19], c.written) << c.what;
    EXPECT_EQ(SyncSafeValue(file.data() + 20), plain.size()) << c.what;
    // After the save frame.Data holds the bytes as written, so the frame size is them plus the
    // 4-byte indicator.
    EXPECT_EQ(size, 4 + frame.Data.size()) << c.what;
    EXPECT_EQ(frame.DataLength, plain.size()) << c.what;
  }
}

// Unsynchronised 2.4 frame data that ends in 0xFF goes out with a 0x00
// after it, which readers remove again; 2.3 tags, unsynchronised as a whole,
// are sized by their resynchronised bytes and get nothing.
TEST_F(SaveToFile, UnsynchronisedDataEndingInFfIsClosedWithAZero) {
  const struct {
    uint8_t major;
    Bytes plain;
    // For {0xFF, 0xFF} the encoding byte 0x00 leads, a 0x00 goes in after the first 0xFF because
    // the next byte is 0xFF, and a closing 0x00 follows the last 0xFF.
    Bytes written;  // the frame's data as it stands in the file
  } cases[] = {
      {4, Latin1("Title \xFF"), Latin1("Title \xFF") + Bytes{0x00}},
      {4, Latin1("\xFF\xFF"), Bytes{0x00, 0xFF, 0x00, 0xFF, 0x00}},
      {4, Latin1("Title \xFF!"), Latin1("Title \xFF!")},
      {3, Latin1("Title \xFF"), Latin1("Title \xFF")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "2." << int{c.major} << ", " << c.plain.size() << " bytes");
    MakeFile(100);
    Tid3v2tag tag;
    tag.MajorVersion = c.major;
    // Keep leaves no padding on a new tag, so a 2.4 TagSize is exactly header, frame header,
    // indicator and data.
    tag.PaddingMode = PaddingModes::Keep;
    TFrameRecord &frame = AddFrameWith(tag, "TIT2", c.plain, FrameFormat::Unsynchronisation);
    ASSERT_EQ(Save(tag), 0);
    const Bytes file = ReadAll(path_);
    // 2.3 frame sizes are plain big-endian, not sync-safe.
    const uint32_t size = c.major == 4 ? SyncSafeValue(file.data() + 14)
                                       : (uint32_t{file[14]} << 24 | file[15] << 16 | file[16] << 8 | file[17]);
    // When the save adds a data length indicator, its 4 bytes come before the data and are counted
    // in the size.
    const uint32_t indicator = (c.major == 4 && (file[19] & FrameFormat::DataLengthIndicator)) ? 4 : 0;
    EXPECT_EQ(size - indicator, c.major == 4 ? c.written.size() : c.plain.size());
    EXPECT_EQ(Slice(file, 20 + indicator, c.written.size()), c.written);
    ExpectAudioAfter(tag.TagSize);
    if (c.major == 4) {
      EXPECT_EQ(tag.TagSize, 20 + indicator + c.written.size());
    }

    Tid3v2tag loaded;
    ASSERT_EQ(loaded.LoadTag(path_, 0), 0);
    ASSERT_EQ(loaded.Frames.Count(), 1u);
    // Loading leaves the data unsynchronised; ResyncFrameData undoes that, which must give back
    // the plain bytes, trailing 0x00 removed.
    loaded.ResyncFrameData(1);
    EXPECT_EQ(loaded.Frames.At(1).Data, c.plain);
    (void)frame;
  }
}

TEST_F(SaveToFile, OldFooterIsPartOfTheOldTag) {
  // A 2.4 tag with a footer, then audio: the footer must not stay behind as
  // if it were audio, and the new header announces no footer.
  audio_ = Audio(3000, 9);
  const Bytes body = Bytes{'T', 'I', 'T', '2', 0, 0, 0, 2, 0, 0, 0, 'x'};
  // Flag 0x10 announces a footer; the old tag is 10 header bytes, the 12-byte body and a 10-byte
  // "3DI" footer, 32 bytes before the audio.
  const Bytes old = Bytes{'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, static_cast<uint8_t>(body.size())} + body +
                    Bytes{'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, static_cast<uint8_t>(body.size())};
  WriteAll(path_, old + audio_);
  Tid3v2tag tag;
  tag.MajorVersion = 4;
  tag.TagFlags = 0x10;
  AddFrameWith(tag, "TIT2", Latin1("y"));
  ASSERT_EQ(Save(tag), 0);
  EXPECT_EQ(ReadAll(path_)[5], 0);
  EXPECT_EQ(tag.TagFlags & 0x10, 0);
  // The audio directly after the new tag proves the 10 footer bytes went with the old tag instead
  // of staying in front of the audio.
  ExpectAudioAfter(tag.TagSize);
}

}  // namespace
}  // namespace sondral::testing
