/*
 * Checks the unsynchronisation routines against a table of plain and unsynchronised byte pairs, in
 * both directions. CountUnsyncInsertions must agree with the insertions UnsyncBytes reports, and a
 * seeded random round trip covers mixes the table lacks.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "id3v2/unsync.h"

namespace sondral {
namespace {

using Bytes = std::vector<uint8_t>;

struct UnsyncCase {
  const char *name;
  Bytes plain;
  Bytes unsynced;
};

// The cases sit on the trigger's edges. 0xDF is below 0xE0 and gets nothing, 0xE1 and 0x00 get a
// zero, and a final 0xFF has no next byte. In the run, the first two 0xFF are each followed by
// 0xFF and get a zero, the last gets none.
const UnsyncCase kCases[] = {
    {"FfBeforeE1", {0xFF, 0xE1, 0x41}, {0xFF, 0x00, 0xE1, 0x41}},
    {"FfBeforePlainByte", {0xFF, 0x41}, {0xFF, 0x41}},
    {"FfBeforeDf", {0xFF, 0xDF}, {0xFF, 0xDF}},
    {"TrailingFf", {0x41, 0xFF}, {0x41, 0xFF}},
    {"FfBeforeZero", {0xFF, 0x00}, {0xFF, 0x00, 0x00}},
    {"RunOfFf", {0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF, 0x00, 0xFF}},
    {"Empty", {}, {}},
};

TEST(Unsync, InsertsAZeroAfterEachFfThatStartsASyncPattern) {
  for (const auto &c : kCases) {
    Bytes bytes = c.plain;
    size_t inserted = UnsyncBytes(bytes);
    EXPECT_EQ(bytes, c.unsynced) << c.name;
    EXPECT_EQ(inserted, c.unsynced.size() - c.plain.size()) << c.name;
    EXPECT_EQ(CountUnsyncInsertions(c.plain.data(), c.plain.size()), inserted) << c.name;
  }
}

TEST(Unsync, ResyncRestoresThePlainBytes) {
  for (const auto &c : kCases) {
    Bytes bytes = c.unsynced;
    ResyncBytes(bytes);
    EXPECT_EQ(bytes, c.plain) << c.name;
  }
}

TEST(Unsync, ResyncKeepsZerosThatWereNotInserted) {
  Bytes bytes = {0xFF, 0x00, 0x41, 0xFF, 0x00, 0x42};  // no trigger after either 00
  EXPECT_EQ(ResyncBytes(bytes), 0u);
  EXPECT_EQ(bytes, (Bytes{0xFF, 0x00, 0x41, 0xFF, 0x00, 0x42}));
}

// A frame whose unsynchronised data ends in 0xFF is written with a closing
// 0x00, which readers drop.
TEST(Unsync, ResyncDropsTheZeroClosingDataThatEndsInFf) {
  Bytes bytes = {0x41, 0xFF, 0x00};
  EXPECT_EQ(ResyncBytes(bytes), 1u);
  EXPECT_EQ(bytes, (Bytes{0x41, 0xFF}));
}

TEST(Unsync, RoundTripsArbitraryBytes) {
  std::mt19937 random(7);
  // The alphabet mixes 0x00, bytes on both sides of 0xE0 and plain bytes, so short strings often
  // form trigger pairs. The fixed seed makes every run identical.
  const uint8_t alphabet[] = {0x00, 0xFF, 0xE0, 0xFE, 0x41, 0xDF};
  for (int round = 0; round < 2000; ++round) {
    Bytes plain(random() % 24);
    for (auto &b : plain) b = alphabet[random() % sizeof alphabet];
    Bytes bytes = plain;
    UnsyncBytes(bytes);
    // Only FF followed by 0xE0 or more is checked, since FF 00 is exactly what an insertion leaves
    // behind.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
      ASSERT_FALSE(bytes[i] == 0xFF && bytes[i + 1] >= 0xE0) << "sync pattern left";
    ResyncBytes(bytes);
    ASSERT_EQ(bytes, plain);
  }
}

}  // namespace
}  // namespace sondral
