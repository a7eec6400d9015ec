// Loading ID3v2.3 and 2.4 tags: result words, what a load leaves in the tag
// object, both body parsers, extended headers, padding and the read window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "id3v2/id3v2_load.h"
#include "id3v2/id3v2_read_window.h"
#include "id3v2/id3v2_tag.h"
#include "id3v2/id3v2_tag_header.h"
#include "io/tag_stream.h"
#include "load_test_tags.h"
#include "memory_stream.h"
#include "testing/temp_folder.h"

namespace sondral {
namespace {

using namespace sondral::testing;

uint16_t LoadBytes(Tid3v2tag &tag, const Bytes &bytes, int64_t start = 0) {
  MemoryStream stream(bytes);
  return tag.LoadTagFromStream(stream, start);
}

Bytes DataOf(Tid3v2tag &tag, uint32_t index) { return tag.Frames.At(index).Data; }

std::vector<std::string> IdsOf(const Tid3v2tag &tag) {
  std::vector<std::string> ids;
  for (const auto &frame : tag.Frames.Items()) ids.push_back(frame.ID);
  return ids;
}

const Bytes kTitle = Bytes{0} + B("Title");
const Bytes kArtist = Bytes{0} + B("Artist");

struct WordCase {
  const char *name;
  Bytes bytes;
  int64_t start;
  uint16_t word;
};

TEST(Id3v2Load, ResultWords) {
  const Bytes two = Frame(3, "TIT2", kTitle) + Frame(3, "TPE1", kArtist);
  const WordCase cases[] = {
      {"clean 2.3", Tag(3, 0, two), 0, 0x0000},
      {"clean 2.4", Tag(4, 0, Frame(4, "TIT2", kTitle)), 0, 0x0000},
      {"start at the end", Tag(3, 0, two), 10 + static_cast<int64_t>(two.size()), 0x0800},
      {"start past the end", Bytes(20, 0), 21, 0x0800},
      {"fewer than 10 bytes after start", B("xxID3\x03"), 2, 0x1000},
      {"no ID3 at start", B("RIFF") + Bytes(20, 0), 0, 0x1000},
      {"version 0xFF", Bytes{'I', 'D', '3', 0xFF, 0, 0, 0, 0, 0, 0}, 0, 0x1000},
      {"revision 0xFF", Bytes{'I', 'D', '3', 3, 0xFF, 0, 0, 0, 0, 0}, 0, 0x1000},
      {"size byte 0x80", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0x80, 0}, 0, 0x1000},
      {"ID3v2.2", Tag(2, 0, B("TT2")), 0, 0x1100},
      {"ID3v2.5", Tag(5, 0, two), 0, 0x1100},
      {"revision 1 accepted", Tag(3, 0, two, 1), 0, 0x0010},
      {"undefined 2.3 header flag", Tag(3, 0x10, two), 0, 0x0080},
      {"undefined 2.4 header flag", Tag(4, 0x01, Frame(4, "TIT2", kTitle)), 0, 0x0080},
      {"2.4 footer flag is defined", Tag(4, 0x10, Frame(4, "TIT2", kTitle)) + B("3DI") + Bytes(7, 0), 0, 0x0000},
      {"size beyond the end", Header(3, 0, 500) + two, 0, 0x2000},
      {"frame ID with a blank", Tag(3, 0, two + Frame(3, "TI 2", kTitle)), 0, 0x2100},
      {"frame larger than the tag", Tag(3, 0, Frame(3, "TIT2", kTitle, 0, 0, 50)), 0, 0xFE00},
      {"frame header cut off", Tag(3, 0, two + B("TAL")), 0, 0xFE00},
      {"empty frame at the very end", Tag(3, 0, two + Frame(3, "TALB", {})), 0, 0xFE00},
      {"2.3 frame whose extra bytes exceed its size", Tag(3, 0, Frame(3, "TIT2", Bytes{1, 2}, 0, 0x80)), 0, 0xFE00},
      {"2.4 frame whose extra bytes exceed its size", Tag(4, 0, Frame(4, "TIT2", Bytes{1, 2, 3}, 0, 0x01)), 0, 0xFE00},
      {"zero padding", Tag(3, 0, two + Bytes(100, 0)), 0, 0x0000},
      {"padding shorter than a frame header", Tag(3, 0, two + Bytes(3, 0)), 0, 0x0000},
  };
  for (const WordCase &c : cases) {
    Tid3v2tag tag;
    EXPECT_EQ(LoadBytes(tag, c.bytes, c.start), c.word) << c.name;
  }
}

TEST(Id3v2Load, CleanLoadFillsTheTag) {
  const Bytes body = Frame(3, "TIT2", kTitle, 0xE0, 0) + Frame(3, "tpe1", kArtist) + Bytes(64, 0);
  Tid3v2tag tag;
  ASSERT_EQ(LoadBytes(tag, B("junk") + Tag(3, 0, body) + B("audio"), 4), 0);
  EXPECT_TRUE(tag.Loaded);
  EXPECT_EQ(tag.LastResult, 0);
  EXPECT_EQ(tag.MajorVersion, 3);
  EXPECT_EQ(tag.TagSize, body.size());
  EXPECT_EQ(tag.TagStart, 4u);
  EXPECT_EQ(tag.PaddingSize, 64u);
  EXPECT_EQ(tag.Progress, 100);
  EXPECT_EQ(tag.StatusText, "Load Complete");
  EXPECT_EQ(tag.FileName, "");
  EXPECT_EQ(IdsOf(tag), (std::vector<std::string>{"TIT2", "TPE1"}));  // upper-cased
  EXPECT_EQ(DataOf(tag, 1), kTitle);
  EXPECT_EQ(DataOf(tag, 2), kArtist);
  // 2.3 status flags move one bit to the right, into the 2.4 layout.
  EXPECT_EQ(tag.Frames.At(1).DataFlags.Status, 0x70);
  EXPECT_EQ(tag.Frames.At(1).WriteFlags.Status, 0x70);
}

TEST(Id3v2Load, WhatEachOutcomeLeavesInTheTag) {
  const Bytes good = Tag(3, 0, Frame(3, "TIT2", kTitle) + Frame(3, "TPE1", kArtist));
  auto loadedTag = [&](Tid3v2tag &tag) { ASSERT_EQ(LoadBytes(tag, good), 0); };

  {  // No tag: the frames stay for a client that adds to them and saves.
    Tid3v2tag tag;
    loadedTag(tag);
    EXPECT_EQ(LoadBytes(tag, Bytes(40, 'x')), 0x1000);
    EXPECT_FALSE(tag.Loaded);
    EXPECT_EQ(tag.LastResult, 0);
    EXPECT_EQ(tag.Frames.Count(), 2u);
  }
  {  // Start beyond the end: nothing changes.
    Tid3v2tag tag;
    loadedTag(tag);
    EXPECT_EQ(LoadBytes(tag, good, 1000), 0x0800);
    EXPECT_TRUE(tag.Loaded);
    EXPECT_EQ(tag.Frames.Count(), 2u);
  }
  {  // Unsupported version: the header's fields are taken, the rest stays.
    Tid3v2tag tag;
    loadedTag(tag);
    EXPECT_EQ(LoadBytes(tag, B("ab") + Tag(2, 0, B("TT2xxxx")), 2), 0x1100);
    EXPECT_FALSE(tag.Loaded);
    EXPECT_EQ(tag.MajorVersion, 2);
    EXPECT_EQ(tag.TagStart, 2u);
    EXPECT_EQ(tag.LastResult, 0);
    EXPECT_EQ(tag.Frames.Count(), 2u);
  }
  {  // Declared size beyond the end: loaded, blocked, previous frames kept.
    Tid3v2tag tag;
    loadedTag(tag);
    EXPECT_EQ(LoadBytes(tag, Header(4, 0, 5000) + Frame(4, "TALB", kTitle)), 0x2000);
    EXPECT_TRUE(tag.Loaded);
    EXPECT_EQ(tag.LastResult, 0x2000);
    EXPECT_EQ(tag.MajorVersion, 4);
    EXPECT_EQ(tag.TagSize, 5000u);
    EXPECT_EQ(IdsOf(tag), (std::vector<std::string>{"TIT2", "TPE1"}));
  }
  {  // A bad frame ID: the frames before it are kept.
    Tid3v2tag tag;
    EXPECT_EQ(LoadBytes(tag, Tag(3, 0, Frame(3, "TALB", kTitle) + Frame(3, "T-T2", kTitle))), 0x2100);
    EXPECT_TRUE(tag.Loaded);
    EXPECT_EQ(tag.LastResult, 0x2100);
    EXPECT_EQ(IdsOf(tag), std::vector<std::string>{"TALB"});
  }
  {  // A frame too large: it stays in the list, empty.
    Tid3v2tag tag;
    EXPECT_EQ(LoadBytes(tag, Tag(4, 0, Frame(4, "TALB", kTitle) + Frame(4, "TIT2", kTitle, 0, 0, 99))), 0xFE00);
    EXPECT_EQ(IdsOf(tag), (std::vector<std::string>{"TALB", "TIT2"}));
    EXPECT_TRUE(DataOf(tag, 2).empty());
    EXPECT_EQ(tag.LastResult, 0xFE00);
  }
}

// A client stream that stops reading part-way: a read error. Wherever it
// strikes, the header's first read included, it also blocks saving, since
// the frames held are then not the tag in the stream.
TEST(Id3v2Load, ReadErrors) {
  const Bytes big = Tag(3, 0, Frame(3, "APIC", Bytes(100000, 0x5A)) + Frame(3, "TIT2", kTitle));
  for (int64_t budget : {0, 4, 20000, 90000}) {
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, Tag(3, 0, Frame(3, "TIT2", kTitle))), 0);
    sondral::test::MemoryStream client(big);
    client.ReadBudget = budget;
    ClientStream stream(client.Object());
    EXPECT_EQ(tag.LoadTagFromStream(stream, 0), 0x0300) << budget;
    EXPECT_FALSE(tag.Loaded) << budget;
    EXPECT_EQ(tag.LastResult, 0x0300) << budget;
  }
}

TEST(Id3v2Load, RevisionRefusedWhenNotAccepted) {
  Tid3v2tag tag;
  tag.AcceptRevisions = false;
  EXPECT_EQ(LoadBytes(tag, Tag(3, 0, Frame(3, "TIT2", kTitle), 1)), 0x1200);
  EXPECT_EQ(tag.MinorVersion, 1);
  EXPECT_FALSE(tag.Loaded);
}

TEST(Id3v2Load, Unsynchronised23TagIsRestored) {
  const struct {
    Bytes stored, loaded;
  } cases[] = {
      {{0xFF, 0x00, 0xE3, 0x41}, {0xFF, 0xE3, 0x41}},
      {{0xFF, 0x00, 0x41}, {0xFF, 0x00, 0x41}},
      {{0xFF, 0x00, 0x00, 0x41}, {0xFF, 0x00, 0x41}},
      {{0xFF, 0x00, 0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF}},
  };
  for (const auto &c : cases) {
    // The frame's size in a 2.3 tag is its size before unsynchronisation.
    const Bytes body = Frame(3, "PRIV", c.stored, 0, 0, c.loaded.size()) + Frame(3, "TIT2", kTitle);
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, Tag(3, 0x80, body)), 0);
    EXPECT_EQ(DataOf(tag, 1), c.loaded);
    EXPECT_EQ(DataOf(tag, 2), kTitle);
  }
}

// A frame larger than the window, unsynchronised, dense with bytes that
// unsynchronisation touches, shifted over every alignment against the
// window's edges: a pair split between two loads must be seen as one.
TEST(Id3v2Load, UnsyncPairsSplitAcrossWindowRefills) {
  const uint8_t pattern[] = {0xFF, 0x00, 0xFF, 0xE0, 0xFF, 0xFF, 0x41, 0x00, 0xFF, 0x41, 0xFF, 0xF3};
  Bytes plain(3 * ReadWindow::kCapacity + 123);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = pattern[i % sizeof pattern];
  const Bytes stored = Unsync(plain);
  for (uint32_t shift = 1; shift <= 16; ++shift) {
    const Bytes body = Frame(3, "TXXX", Bytes(shift, 0x41)) + Frame(3, "PRIV", stored, 0, 0, plain.size()) +
                       Frame(3, "TIT2", kTitle);
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, Tag(3, 0x80, body)), 0) << "shift " << shift;
    ASSERT_EQ(tag.Frames.Count(), 3u);
    EXPECT_TRUE(DataOf(tag, 2) == plain) << "shift " << shift;
    EXPECT_EQ(DataOf(tag, 3), kTitle);
  }
}

// A large frame goes straight into its buffer, and from a file the small
// rest of the body comes along in the same read; the bytes after the tag
// are never taken for tag bytes.
TEST(Id3v2Load, LargeFramesOfPlainTags) {
  Bytes picture(300000);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 256);
  const Bytes body = Frame(4, "TIT2", kTitle) + Frame(4, "APIC", picture) + Frame(4, "TPE1", kArtist) + Bytes(10, 0);
  const Bytes file = Tag(4, 0, body) + Bytes(1000, 0xFF);
  const TempFolder files;
  const std::string path = files.Write("large-frames.mp3", file);
  for (bool fromFile : {false, true}) {
    Tid3v2tag tag;
    ASSERT_EQ(fromFile ? tag.LoadTag(path, 0) : LoadBytes(tag, file), 0) << fromFile;
    EXPECT_EQ(IdsOf(tag), (std::vector<std::string>{"TIT2", "APIC", "TPE1"}));
    EXPECT_TRUE(DataOf(tag, 2) == picture);
    EXPECT_EQ(DataOf(tag, 3), kArtist);
  }
}

TEST(Id3v2Load, Unsync24FramesKeepTheirData) {
  const Bytes stored = {0xFF, 0x00, 0x00, 0xFF, 0x00, 0xE1};
  // The tag-level flag of a 2.4 tag removes nothing; the frame's own flag
  // says its data is unsynchronised.
  const Bytes body = Frame(4, "PRIV", stored, 0, 0x02) + Frame(4, "TIT2", kTitle);
  Tid3v2tag tag;
  ASSERT_EQ(LoadBytes(tag, Tag(4, 0x80, body)), 0);
  EXPECT_EQ(DataOf(tag, 1), stored);
  EXPECT_EQ(tag.Frames.At(1).DataFlags.Format, 0x02);
  EXPECT_EQ(tag.ResyncFrameData(1), 0);
  EXPECT_EQ(DataOf(tag, 1), (Bytes{0xFF, 0x00, 0xFF, 0xE1}));
}

TEST(Id3v2Load, FrameFlagsAndExtraHeaderBytes) {
  {  // 2.3: compression (4-byte size), encryption, grouping, in that order.
    const Bytes body = Frame(3, "TIT2", BigEndian(1234) + Bytes{0x81, 0x07} + B("zz"), 0x20, 0xE0);
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, Tag(3, 0, body)), 0);
    const auto &f = tag.Frames.At(1);
    EXPECT_EQ(f.DataFlags.Status, 0x10);
    EXPECT_EQ(f.DataFlags.Format, 0x40 | 0x08 | 0x04 | 0x01);
    EXPECT_EQ(f.WriteFlags.Format, f.DataFlags.Format);
    EXPECT_EQ(f.DataLength, 1234u);
    EXPECT_EQ(f.EncryptionMethod, 0x81);
    EXPECT_EQ(f.GroupID, 0x07);
    EXPECT_EQ(DataOf(tag, 1), B("zz"));
  }
  {  // 2.4: grouping, encryption, data length indicator (sync-safe).
    const Bytes body = Frame(4, "TIT2", Bytes{0x07, 0x81} + SyncSafe(300) + B("zz"), 0x40, 0x45);
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, Tag(4, 0, body)), 0);
    const auto &f = tag.Frames.At(1);
    EXPECT_EQ(f.DataFlags.Status, 0x40);
    EXPECT_EQ(f.DataFlags.Format, 0x45);
    EXPECT_EQ(f.GroupID, 0x07);
    EXPECT_EQ(f.EncryptionMethod, 0x81);
    EXPECT_EQ(f.DataLength, 300u);
    EXPECT_EQ(DataOf(tag, 1), B("zz"));
  }
}

TEST(Id3v2Load, Mp3ePaddingEndsTheFrames) {
  const Bytes body = Frame(3, "TIT2", kTitle) + B("MP3ext V3.3.19") + Bytes(50, 0);
  Tid3v2tag tag;
  ASSERT_EQ(LoadBytes(tag, Tag(3, 0, body)), 0);
  EXPECT_EQ(IdsOf(tag), std::vector<std::string>{"TIT2"});
  EXPECT_EQ(tag.PaddingSize, 64u);
}

TEST(Id3v2Load, ExtendedHeader23) {
  const Bytes frames = Frame(3, "TIT2", kTitle);
  {  // With CRC: 10 bytes after the size field, padding size as found.
    const Bytes ext = BigEndian(10) + Bytes{0x80, 0x00} + BigEndian(20) + BigEndian(0xCAFEF00D);
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, Tag(3, 0x40, ext + frames + Bytes(20, 0))), 0);
    EXPECT_EQ(tag.ExtendedHeaderSize, 10u);
    EXPECT_EQ(tag.ExtendedFlags, 0x20);
    EXPECT_EQ(tag.TagCRC, 0xCAFEF00Du);
    EXPECT_EQ(tag.PaddingSize, 20u);
    EXPECT_EQ(IdsOf(tag), std::vector<std::string>{"TIT2"});
  }
  {  // A padding size that disagrees with the padding found: warning 0x04.
    const Bytes ext = BigEndian(6) + Bytes{0x00, 0x00} + BigEndian(99);
    Tid3v2tag tag;
    EXPECT_EQ(LoadBytes(tag, Tag(3, 0x40, ext + frames + Bytes(20, 0))), 0x0004);
    EXPECT_EQ(tag.PaddingSize, 99u);
    EXPECT_EQ(tag.TagCRC, 0u);
  }
  {  // Undefined flags: warning 0x40; no padding stated: the padding found.
    const Bytes ext = BigEndian(6) + Bytes{0x01, 0x00} + BigEndian(0);
    Tid3v2tag tag;
    EXPECT_EQ(LoadBytes(tag, Tag(3, 0x40, ext + frames + Bytes(20, 0))), 0x0040);
    EXPECT_EQ(tag.PaddingSize, 20u);
  }
  {  // A stated padding size lets a cut-off frame header end the tag quietly.
    const Bytes ext = BigEndian(6) + Bytes{0x00, 0x00} + BigEndian(4);
    Tid3v2tag tag;
    EXPECT_EQ(LoadBytes(tag, Tag(3, 0x40, ext + frames + B("TPE"))), 0x0000);
  }
}

TEST(Id3v2Load, ExtendedHeader24) {
  const Bytes frames = Frame(4, "TIT2", kTitle) + Bytes(8, 0);
  {  // CRC (35-bit sync-safe) and restrictions.
    const Bytes ext = SyncSafe(14) + Bytes{1, 0x30, 5, 0x0C, 0x7F, 0x7F, 0x7F, 0x7F, 1, 0xA5};
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, Tag(4, 0x40, ext + frames)), 0);
    EXPECT_EQ(tag.ExtendedHeaderSize, 14u);
    EXPECT_EQ(tag.ExtendedFlags, 0x30);
    EXPECT_EQ(tag.TagCRC, 0xCFFFFFFFu);
    EXPECT_EQ(tag.Restrictions, 0xA5);
    EXPECT_EQ(tag.PaddingSize, 8u);
    EXPECT_EQ(IdsOf(tag), std::vector<std::string>{"TIT2"});
  }
  {  // Update flag with its empty item; an undefined bit warns.
    const Bytes ext = SyncSafe(7) + Bytes{1, 0x41, 0};
    Tid3v2tag tag;
    EXPECT_EQ(LoadBytes(tag, Tag(4, 0x40, ext + frames)), 0x0040);
    EXPECT_EQ(tag.ExtendedFlags, 0x40);
    EXPECT_EQ(IdsOf(tag), std::vector<std::string>{"TIT2"});
  }
  const struct {
    const char *name;
    Bytes ext;
  } broken[] = {
      {"no flag bytes", SyncSafe(6) + Bytes{0, 0}},
      {"shorter than 6 bytes", SyncSafe(5) + Bytes{1, 0}},
      {"CRC data shorter than 5 bytes", SyncSafe(11) + Bytes{1, 0x20, 4, 1, 2, 3, 4}},
      {"CRC item past the extended header", SyncSafe(6) + Bytes{1, 0x20}},
      {"larger than the tag", SyncSafe(5000) + Bytes{1, 0}},
  };
  for (const auto &c : broken) {
    Tid3v2tag tag;
    EXPECT_EQ(LoadBytes(tag, Tag(4, 0x40, c.ext + frames)), 0xFE00) << c.name;
    EXPECT_TRUE(tag.Loaded) << c.name;
  }
}

TEST(Id3v2Load, FooterIsCountedInTheTagsSize) {
  const Bytes tag24 = Tag(4, 0x10, Frame(4, "TIT2", kTitle));
  Id3v2Header header;
  ASSERT_TRUE(ParseId3v2Header(tag24.data(), header));
  EXPECT_EQ(header.TotalSize(), tag24.size() + 10);
  // The same bit in a 2.3 header is undefined, not a footer.
  const Bytes tag23 = Tag(3, 0x10, Frame(3, "TIT2", kTitle));
  ASSERT_TRUE(ParseId3v2Header(tag23.data(), header));
  EXPECT_EQ(header.TotalSize(), tag23.size());

  MemoryStream stream(B("xyz") + tag24 + B("3DI") + Bytes(7, 0) + B("audio"));
  ASSERT_EQ(ReadId3v2Header(stream, 3, header), HeaderLookup::Found);
  EXPECT_EQ(header.TotalSize(), tag24.size() + 10);
  EXPECT_EQ(ReadId3v2Header(stream, 4, header), HeaderLookup::NoTag);
}

}  // namespace
}  // namespace sondral
