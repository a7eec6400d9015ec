#include "zlib_buffer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

#include "sondral.h"

namespace sondral {
namespace {

size_t RoundUpTo256(size_t n) { return (n + 255) & ~static_cast<size_t>(255); }

[[noreturn]] void Fail(const z_stream &z, int rc) {
  throw EZlibError(z.msg != nullptr ? z.msg : zError(rc));
}

// Gives the stream `grow` more bytes of room after what it produced so far.
void GrowOutput(z_stream &z, std::vector<uint8_t> &out, size_t grow) {
  size_t produced = out.size() - z.avail_out;
  out.resize(out.size() + grow);  // amortised by the vector, so no quadratic copying
  z.next_out = out.data() + produced;
  z.avail_out = static_cast<uInt>(out.size() - produced);
}

// Gives the stream up to `grow` more bytes of room, never making the buffer
// larger than limit: its capacity grows geometrically as a vector's would,
// but is cut to the limit, so no allocation exceeds it.
void GrowOutputWithin(z_stream &z, std::vector<uint8_t> &out, size_t grow, size_t limit) {
  const size_t size = std::min(out.size() + grow, limit);
  if (size > out.capacity()) out.reserve(std::min(std::max(size, 2 * out.capacity()), limit));
  GrowOutput(z, out, size - out.size());
}

// Fails on an inflate error, and on a stream that ends before its end
// marker while inflate still had room to write.
void CheckInflateStep(const z_stream &z, int rc) {
  // Z_NEED_DICT is positive but can never finish without a dictionary.
  if (rc != Z_OK) Fail(z, rc == Z_NEED_DICT ? Z_DATA_ERROR : rc);
  if (z.avail_out > 0 && z.avail_in == 0) Fail(z, Z_BUF_ERROR);
}

// With the output full: true when the stream ends without another byte of
// output (its last bytes are only the check value), false when it has more.
bool EndsWithoutMoreOutput(z_stream &z) {
  uint8_t probe;
  z.next_out = &probe;
  z.avail_out = 1;
  int rc;
  while ((rc = inflate(&z, Z_NO_FLUSH)) != Z_STREAM_END) {
    CheckInflateStep(z, rc);
    if (z.avail_out == 0) return false;
  }
  const bool ended = z.avail_out == 1;
  z.avail_out = 0;  // the probe is not part of the output
  return ended;
}

constexpr size_t kMaxOutput = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kInflateSlack = 1024;

}  // namespace

int ZlibLevelOf(uint8_t levelIndex) {
  switch (levelIndex) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 9;
    default: return Z_DEFAULT_COMPRESSION;
  }
}

std::vector<uint8_t> ZCompressBuffer(std::span<const uint8_t> input, int level) {
  if (input.size() > kMaxOutput) throw EZlibError("input too large");
  size_t n = input.size();
  std::vector<uint8_t> out(RoundUpTo256(n + n / 10 + 12));

  z_stream z{};
  int rc = deflateInit(&z, level);
  if (rc != Z_OK) Fail(z, rc);
  z.next_in = const_cast<Bytef *>(input.data());
  z.avail_in = static_cast<uInt>(n);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  try {
    while ((rc = deflate(&z, Z_FINISH)) != Z_STREAM_END) {
      if (rc < 0) Fail(z, rc);
      GrowOutput(z, out, 256);
    }
  } catch (...) {
    deflateEnd(&z);
    throw;
  }
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

uint64_t ZInflateLimit(uint64_t compressedSize) {
  // A deflate match of 258 bytes costs at least two bits, so no stored byte
  // yields more than 1032 bytes; a little more is allowed for the end.
  const uint64_t reachable = compressedSize * kMaxDeflateRatio + kInflateSlack;
  return std::min<uint64_t>(reachable, SONDRAL_MAX_INFLATED_SIZE);
}

namespace {

// The most output inflating input may give, after the checks both the
// buffer and the counting inflation make.
uint64_t OutputLimit(std::span<const uint8_t> input, uint64_t expectedSize, uint64_t ceiling) {
  if (input.size() > kMaxOutput) throw EZlibError("input too large");
  uint64_t limit = std::min(ZInflateLimit(input.size()), ceiling);
  if (expectedSize > limit) throw EZlibError("declared size beyond what the data can inflate to");
  // Data that inflates to much more than the frame says it holds is
  // damaged: it is not inflated on and on to find out how much more.
  if (expectedSize > 0) limit = std::min(limit, expectedSize + kInflateMargin);
  return limit;
}

}  // namespace

uint64_t ZInflatedSize(std::span<const uint8_t> input, uint64_t expectedSize, uint64_t ceiling,
                       uint64_t &work) {
  work = 0;
  const uint64_t limit = OutputLimit(input, expectedSize, ceiling);
  uint8_t scratch[32 * 1024];
  z_stream z{};
  int rc = inflateInit(&z);
  if (rc != Z_OK) Fail(z, rc);
  z.next_in = const_cast<Bytef *>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  uint64_t total = 0;
  try {
    for (;;) {
      z.next_out = scratch;
      z.avail_out = sizeof scratch;
      rc = inflate(&z, Z_NO_FLUSH);
      total += sizeof scratch - z.avail_out;
      work = total;
      if (total > limit) throw EZlibError("inflated data larger than the limit");
      if (rc == Z_STREAM_END) break;
      CheckInflateStep(z, rc);
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
  return total;
}

std::vector<uint8_t> ZDecompressBuffer(std::span<const uint8_t> input, uint64_t expectedSize, uint64_t ceiling) {
  uint64_t limit = OutputLimit(input, expectedSize, ceiling);
  size_t step = RoundUpTo256(input.size());
  if (step == 0) step = 256;
  // A told size is usually right: then the first buffer is the only one
  // (one byte more lets inflate see the end of the stream with room left).
  const uint64_t first = expectedSize > 0 ? expectedSize + 1 : step;
  std::vector<uint8_t> out(static_cast<size_t>(std::min(first, limit)));

  z_stream z{};
  int rc = inflateInit(&z);
  if (rc != Z_OK) Fail(z, rc);
  z.next_in = const_cast<Bytef *>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  try {
    while ((rc = inflate(&z, Z_NO_FLUSH)) != Z_STREAM_END) {
      CheckInflateStep(z, rc);
      if (z.avail_out > 0) continue;
      if (out.size() < limit) {
        GrowOutputWithin(z, out, step, static_cast<size_t>(limit));
      } else {
        if (!EndsWithoutMoreOutput(z)) throw EZlibError("inflated data larger than the limit");
        break;
      }
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  return out;
}

}  // namespace sondral
