// Whole-buffer compression and decompression in the zlib stream format, as
// ID3v2 stores compressed frames.
#ifndef SONDRAL_ID3V2_ZLIB_BUFFER_H
#define SONDRAL_ID3V2_ZLIB_BUFFER_H

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace sondral {

// A zlib failure, carrying zlib's own error text.
class EZlibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The zlib level behind a tag's compression level index: 0 store, 1 fastest,
// 2 zlib's default, 3 best. Any other index means zlib's default.
int ZlibLevelOf(uint8_t levelIndex);

// Deflates input at the given zlib level (-1 for zlib's default). Throws
// EZlibError on a zlib error; std::bad_alloc when memory runs out.
std::vector<uint8_t> ZCompressBuffer(std::span<const uint8_t> input, int level);

// Inflates one zlib stream; bytes after its end are ignored. Throws
// EZlibError for damaged or truncated data, a stream that needs a preset
// dictionary, or output beyond 4 GiB (frame sizes are 32-bit).
std::vector<uint8_t> ZDecompressBuffer(std::span<const uint8_t> input);

}  // namespace sondral

#endif
