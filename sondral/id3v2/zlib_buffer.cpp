#include "zlib_buffer.h"

#include <zlib.h>

#include <limits>
#include <string>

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

constexpr size_t kMaxOutput = std::numeric_limits<uint32_t>::max();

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

std::vector<uint8_t> ZDecompressBuffer(std::span<const uint8_t> input) {
  if (input.size() > kMaxOutput) throw EZlibError("input too large");
  size_t step = RoundUpTo256(input.size());
  if (step == 0) step = 256;
  std::vector<uint8_t> out(step);

  z_stream z{};
  int rc = inflateInit(&z);
  if (rc != Z_OK) Fail(z, rc);
  z.next_in = const_cast<Bytef *>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  try {
    while ((rc = inflate(&z, Z_NO_FLUSH)) != Z_STREAM_END) {
      // Z_NEED_DICT is positive but can never finish without a dictionary.
      if (rc != Z_OK) Fail(z, rc == Z_NEED_DICT ? Z_DATA_ERROR : rc);
      if (z.avail_out == 0) {
        if (out.size() + step > kMaxOutput) throw EZlibError("inflated data larger than 4 GiB");
        GrowOutput(z, out, step);
      } else if (z.avail_in == 0) {
        Fail(z, Z_BUF_ERROR);  // the stream ends before its end marker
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
