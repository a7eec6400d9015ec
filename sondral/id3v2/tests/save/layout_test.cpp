// The bytes around the frames: padding arithmetic, header layouts, the
// unsynchronisation of 2.3 headers and the CRC-32.
#include <gtest/gtest.h>

#include <vector>

#include "id3v2/id3v2_save_crc32.h"
#include "id3v2/id3v2_save_layout.h"

namespace sondral {
namespace {

std::vector<uint8_t> Bytes(const HeaderBytes &h) { return {h.bytes, h.bytes + h.size}; }

TEST(AlignedPadding, WorkedExamples) {
  struct {
    uint64_t file;
    uint32_t oldTag, newTag, padding;
  } cases[] = {
      {10000, 0, 500, 1788},     // new tag in a file without one
      {12288, 2288, 1500, 788},  // smaller tag keeps its place
      {12288, 2288, 2288, 4096}, // a tag that fills the old one gets a whole block
      {4096, 4096, 10, 4086},    // file that is all tag
      {0, 0, 10, 4086},
  };
  for (const auto &c : cases)
    EXPECT_EQ(AlignedPadding(c.file, c.oldTag, c.newTag, 4096), c.padding) << c.file << " " << c.newTag;
  // The block size is an option; any block gives at most one block of padding.
  EXPECT_EQ(AlignedPadding(10000, 0, 500, 1000), 500u);
  EXPECT_EQ(AlignedPadding(10000, 0, 500, 0), 0u);
}

TEST(Crc32, CheckValue) {
  const uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  Crc32 crc;
  crc.Update(text, sizeof text);
  EXPECT_EQ(crc.Value(), 0xCBF43926u);
  Crc32 zeros, explicitZeros;
  zeros.UpdateZeros(5);
  const uint8_t five[5] = {};
  explicitZeros.Update(five, 5);
  EXPECT_EQ(zeros.Value(), explicitZeros.Value());
}

TEST(FrameHeader, Version23ConvertsFlagsAndAddsExtraBytes) {
  FrameHeaderFields f{"TIT2", 0x70, FrameFormat::Compression | FrameFormat::Encryption | FrameFormat::Grouping | FrameFormat::DataLengthIndicator,
                      20, 0x01020304, 0x81, 0x82};
  EXPECT_EQ(Bytes(FrameHeader23(f)), (std::vector<uint8_t>{'T', 'I', 'T', '2', 0, 0, 0, 26, 0xE0, 0xE0, 1, 2,
                                                           3, 4, 0x81, 0x82}));
}

TEST(FrameHeader, Version24KeepsFlagsAndUsesSyncSafeSizes) {
  FrameHeaderFields f{"APIC", 0x40, FrameFormat::Grouping | FrameFormat::Encryption | FrameFormat::DataLengthIndicator | FrameFormat::Unsynchronisation,
                      200, 300, 0x81, 0x82};
  EXPECT_EQ(Bytes(FrameHeader24(f)), (std::vector<uint8_t>{'A', 'P', 'I', 'C', 0, 0, 1, 0x4E, 0x40, 0x47, 0x82,
                                                           0x81, 0, 0, 2, 0x2C}));
}

TEST(FrameHeader, UnsyncTakesTheFirstDataByteIntoAccount) {
  FrameHeaderFields f{"PRIV", 0, 0, 0x1FF, 0, 0, 0};
  HeaderBytes h = FrameHeader23(f);  // size bytes 00 00 01 FF, then status 00
  EXPECT_EQ(Bytes(UnsyncFrameHeader(h, nullptr)),
            (std::vector<uint8_t>{'P', 'R', 'I', 'V', 0, 0, 1, 0xFF, 0, 0, 0}));
  // A group symbol FF ends the header: the first data byte decides.
  FrameHeaderFields g{"PRIV", 0, FrameFormat::Grouping, 3, 0, 0, 0xFF};
  const uint8_t high = 0xF0, low = 0x41;
  EXPECT_EQ(UnsyncFrameHeader(FrameHeader23(g), &high).size, 12u);
  EXPECT_EQ(UnsyncFrameHeader(FrameHeader23(g), &low).size, 11u);
  EXPECT_EQ(UnsyncFrameHeader(FrameHeader23(g), nullptr).size, 11u);
}

TEST(ExtendedHeader, Version23WithCrcIsFourteenBytes) {
  EXPECT_EQ(Bytes(ExtendedHeader23(true, 0x100, 0xAABBCCDD, false)),
            (std::vector<uint8_t>{0, 0, 0, 10, 0x80, 0, 0, 0, 1, 0, 0xAA, 0xBB, 0xCC, 0xDD}));
  EXPECT_EQ(Bytes(ExtendedHeader23(false, 7, 0, false)), (std::vector<uint8_t>{0, 0, 0, 6, 0, 0, 0, 0, 0, 7}));
  // Unsynchronised: FF FF E0 00 in the CRC gains zeros after both FFs.
  EXPECT_EQ(Bytes(ExtendedHeader23(true, 0, 0xFFFFE000, true)),
            (std::vector<uint8_t>{0, 0, 0, 10, 0x80, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0xE0, 0}));
  const uint8_t fields[] = {0, 0, 0, 0, 0xFF, 0xFF, 0xE0, 0};
  EXPECT_EQ(UnsyncInsertions(fields, sizeof fields), 2u);
}

TEST(ExtendedHeader, Version24ItemsInOrder) {
  EXPECT_EQ(Bytes(ExtendedHeader24(ExtendedFlag::Update | ExtendedFlag::CRC | ExtendedFlag::Restrictions, 0xFFFFFFFF, 0x5A)),
            (std::vector<uint8_t>{0, 0, 0, 15, 1, 0x70, 0, 5, 0x0F, 0x7F, 0x7F, 0x7F, 0x7F, 1, 0x5A}));
  EXPECT_EQ(Bytes(ExtendedHeader24(0, 0, 0)), (std::vector<uint8_t>{0, 0, 0, 6, 1, 0}));
}

TEST(TagHeaderBytes, SizeIsSyncSafe) {
  EXPECT_EQ(Bytes(TagHeader(4, 0x80, 0x0FFFFFFF)),
            (std::vector<uint8_t>{'I', 'D', '3', 4, 0, 0x80, 0x7F, 0x7F, 0x7F, 0x7F}));
}

}  // namespace
}  // namespace sondral
