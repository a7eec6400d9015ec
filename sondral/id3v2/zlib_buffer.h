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

// The most that inflating compressedSize bytes may yield: what deflate can
// reach from that many bytes (at most 1032 output bytes per input byte),
// and never more than SONDRAL_MAX_INFLATED_SIZE, which no real frame needs.
// Bounds the memory a small hostile frame can make a read take.
uint64_t ZInflateLimit(uint64_t compressedSize);

// Bytes that inflating may yield beyond the inflated size a frame declares:
// a frame whose data goes on further is damaged.
constexpr uint64_t kInflateMargin = 1024;

// Inflates one zlib stream; bytes after its end are ignored. expectedSize
// is the inflated size the caller was told (0: unknown); the output buffer
// starts at that size, and inflation stops kInflateMargin bytes past it.
// ceiling bounds the output further (the caller's budget). Throws
// EZlibError for damaged or truncated data, a stream that needs a preset
// dictionary, an expected size above ZInflateLimit of the input or above
// the ceiling, or output that would grow beyond any of these limits; no
// buffer ever grows past them.
std::vector<uint8_t> ZDecompressBuffer(std::span<const uint8_t> input, uint64_t expectedSize = 0,
                                       uint64_t ceiling = UINT64_MAX);

// The size ZDecompressBuffer would give for the same arguments, found by
// inflating through a small buffer that keeps nothing: memory stays a few
// tens of KiB whatever the data inflates to. Throws as ZDecompressBuffer
// does, in the same cases; work receives the bytes inflated either way.
uint64_t ZInflatedSize(std::span<const uint8_t> input, uint64_t expectedSize, uint64_t ceiling,
                       uint64_t &work);

}  // namespace sondral

#endif
