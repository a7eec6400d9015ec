/*
 * Tests the zlib helpers: level mapping, output identical to zlib's compress2, round trips, growth
 * of the inflate buffer, the limits bounding inflated output, and refusal of bad streams. Every
 * packed input the decompression tests use comes from ZCompressBuffer.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "id3v2/zlib_buffer.h"
#include "sondral.h"

namespace sondral {
namespace {

using Bytes = std::vector<uint8_t>;

// Seeded random bytes barely compress, so their packed form is about as large as the input.
Bytes RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto &b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// What zlib's own one-call compressor makes of the same input.
Bytes Compress2(const Bytes &input, int level) {
  // compressBound gives room for the worst case, and size then shrinks to the bytes compress2
  // wrote.
  uLongf size = compressBound(static_cast<uLong>(input.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, input.data(), static_cast<uLong>(input.size()), level), Z_OK);
  out.resize(size);
  return out;
}

TEST(ZlibBuffer, LevelIndexesMapToZlibLevels) {
  EXPECT_EQ(ZlibLevelOf(0), 0);
  EXPECT_EQ(ZlibLevelOf(1), 1);
  EXPECT_EQ(ZlibLevelOf(2), Z_DEFAULT_COMPRESSION);
  EXPECT_EQ(ZlibLevelOf(3), 9);
}

TEST(ZlibBuffer, WritesTheZlibStreamFormatAtEachLevel) {
  // Empty, one-byte, highly compressible and incompressible inputs are each tried at all four
  // level indexes.
  const Bytes inputs[] = {{}, {'x'}, Bytes(100000, 'a'), RandomBytes(70000, 1)};
  for (uint8_t index = 0; index <= 3; ++index) {
    for (const Bytes &input : inputs) {
      Bytes packed = ZCompressBuffer(input, ZlibLevelOf(index));
      EXPECT_EQ(packed, Compress2(input, ZlibLevelOf(index))) << int(index) << " " << input.size();
      EXPECT_EQ(ZDecompressBuffer(packed), input);
    }
  }
}

// Three MiB of zeros pack to under 8 KiB. With no size told, the first buffer is sized from the
// packed length, so it must be grown again and again.
TEST(ZlibBuffer, InflatesFarBeyondItsFirstBufferEstimate) {
  Bytes zeros(3 * 1024 * 1024, 0);
  Bytes packed = ZCompressBuffer(zeros, 9);
  ASSERT_LT(packed.size(), 8192u);
  EXPECT_EQ(ZDecompressBuffer(packed), zeros);
}

TEST(ZlibBuffer, InflationLimitIsWhatDeflateCanReachCappedAtTheCeiling) {
  // Worked: 100 bytes give 100*1032+1024 = 104224. 65000 give 67081024, still under the
  // 67108864-byte ceiling. 70000 would give 72241024 and is capped.
  EXPECT_EQ(ZInflateLimit(0), 1024u);
  EXPECT_EQ(ZInflateLimit(100), 100u * 1032 + 1024);
  EXPECT_EQ(ZInflateLimit(65000), uint64_t{65000} * 1032 + 1024);
  EXPECT_EQ(ZInflateLimit(70000), SONDRAL_MAX_INFLATED_SIZE);
  EXPECT_EQ(ZInflateLimit(0xFFFFFFFFu), SONDRAL_MAX_INFLATED_SIZE);
  EXPECT_EQ(SONDRAL_MAX_INFLATED_SIZE, 64u * 1024 * 1024);
}

TEST(ZlibBuffer, ExpectedSizeBeyondTheLimitIsRefusedBeforeInflating) {
  const Bytes plain = {'a', 'b', 'c'};
  const Bytes packed = ZCompressBuffer(plain, 9);
  const uint64_t limit = ZInflateLimit(packed.size());
  EXPECT_EQ(ZDecompressBuffer(packed, plain.size()), plain);
  EXPECT_EQ(ZDecompressBuffer(packed, limit), plain);  // a wrong size within reach still inflates
  // Each of these claims exceeds the limit, so it is refused from the size alone.
  for (uint64_t claim : {limit + 1, uint64_t{2} << 20, uint64_t{0xFFFFFFFF}})
    EXPECT_THROW(ZDecompressBuffer(packed, claim), EZlibError) << claim;
}

// Data that truly inflates past the ceiling stops there, whatever size it
// claims, and no buffer ever grows past the ceiling on the way.
TEST(ZlibBuffer, InflationStopsAtTheCeiling) {
  const size_t ceiling = SONDRAL_MAX_INFLATED_SIZE;
  Bytes plain(ceiling, 0);
  plain[0] = 'z';
  const Bytes atCeiling = ZCompressBuffer(plain, 9);
  plain.push_back(0);
  const Bytes beyond = ZCompressBuffer(plain, 9);
  // Plain is released before inflating, so the 64 MiB input and a 64 MiB result are never held
  // together.
  plain.clear();
  plain.shrink_to_fit();

  // With no size told and with the ceiling told, the limit is the ceiling. atCeiling fills the
  // buffer exactly and then ends, while beyond needs one byte more.
  for (uint64_t claim : {uint64_t{0}, uint64_t{ceiling}}) {
    const Bytes inflated = ZDecompressBuffer(atCeiling, claim);
    EXPECT_EQ(inflated.size(), ceiling) << claim;
    EXPECT_LE(inflated.capacity(), ceiling) << claim;
    EXPECT_THROW(ZDecompressBuffer(beyond, claim), EZlibError) << claim;
  }
  EXPECT_THROW(ZDecompressBuffer(beyond, ceiling + 1), EZlibError);
  // A frame that says it holds 7 bytes is not inflated far past them.
  EXPECT_THROW(ZDecompressBuffer(atCeiling, 7), EZlibError);
}

TEST(ZlibBuffer, IgnoresBytesAfterTheStreamEnd) {
  Bytes packed = ZCompressBuffer(Bytes{1, 2, 3}, 9);
  packed.insert(packed.end(), {0xAA, 0xBB});
  EXPECT_EQ(ZDecompressBuffer(packed), (Bytes{1, 2, 3}));
}

TEST(ZlibBuffer, RefusesDamagedTruncatedAndDictionaryStreams) {
  Bytes packed = ZCompressBuffer(RandomBytes(5000, 2), 9);
  Bytes damaged = packed;
  damaged[0] = 0x00;  // not a zlib header
  Bytes truncated(packed.begin(), packed.begin() + packed.size() / 2);

  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 9), Z_OK);
  const Bytef dictionary[] = "dictionary";
  // Inflating this stream asks for the dictionary, which ZDecompressBuffer turns into a data
  // error.
  deflateSetDictionary(&z, dictionary, sizeof dictionary);
  Bytes input(100, 'd'), withDictionary(512);
  z.next_in = input.data();
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = withDictionary.data();
  z.avail_out = static_cast<uInt>(withDictionary.size());
  ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  withDictionary.resize(z.total_out);
  deflateEnd(&z);

  Bytes empty;
  for (const Bytes *bad : {&damaged, &truncated, &withDictionary, &empty})
    EXPECT_THROW(ZDecompressBuffer(*bad), EZlibError) << bad->size();
}

TEST(ZlibBuffer, CarriesZlibsErrorText) {
  try {
    // A zlib header followed by bytes that inflate rejects, so zlib supplies a message of its own.
    ZDecompressBuffer(Bytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF});
    FAIL() << "no error";
  } catch (const EZlibError &error) {
    EXPECT_STRNE(error.what(), "");
  }
}

}  // namespace
}  // namespace sondral
