// The 10-byte ID3v2 tag header: recognising it and reading its fields.
// Loading uses it to start a load; saving and removal use it to learn how
// many bytes the tag already in a file occupies.
#ifndef SONDRAL_ID3V2_ID3V2_TAG_HEADER_H
#define SONDRAL_ID3V2_ID3V2_TAG_HEADER_H

#include <cstdint>

#include "io/tag_stream.h"

namespace sondral {

constexpr uint32_t kId3v2HeaderSize = 10;
constexpr uint32_t kId3v2FooterSize = 10;

// Header flag bits, as stored in byte 5.
constexpr uint8_t kTagFlagUnsync = 0x80;
constexpr uint8_t kTagFlagExtendedHeader = 0x40;
constexpr uint8_t kTagFlagExperimental = 0x20;
constexpr uint8_t kTagFlagFooter = 0x10;  // 2.4 only

struct Id3v2Header {
  uint8_t major = 0;
  uint8_t revision = 0;
  uint8_t flags = 0;
  uint32_t size = 0;  // bytes after the header, footer excluded

  // A 2.4 tag with the footer flag carries a copy of the header after its body.
  bool HasFooter() const { return major == 4 && (flags & kTagFlagFooter) != 0; }
  // Every byte the tag occupies in its file: header, body and footer.
  uint64_t TotalSize() const {
    return uint64_t{kId3v2HeaderSize} + size + (HasFooter() ? kId3v2FooterSize : 0);
  }
};

// Big-endian 28-bit value of four bytes holding 7 bits each.
inline uint32_t SyncSafe28(const uint8_t *b) {
  return (uint32_t{b[0] & 0x7Fu} << 21) | (uint32_t{b[1] & 0x7Fu} << 14) |
         (uint32_t{b[2] & 0x7Fu} << 7) | uint32_t{b[3] & 0x7Fu};
}

inline uint32_t BigEndian32(const uint8_t *b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// True when the bytes are an ID3v2 header of any version: "ID3", version and
// revision bytes other than 0xFF, and four size bytes below 0x80.
bool ParseId3v2Header(const uint8_t bytes[kId3v2HeaderSize], Id3v2Header &header);

enum class HeaderLookup {
  Found,      // header holds the tag header at the offset
  NoTag,      // fewer than 10 bytes at the offset, or no valid header there
  ReadError,  // the stream read fewer bytes than it said it had
  InOutError  // the stream could not tell its size or seek
};

// Looks for a tag header at offset. The stream's position afterwards is
// just past the header when one was read, unspecified otherwise.
HeaderLookup ReadId3v2Header(TagStream &stream, uint64_t offset, Id3v2Header &header);

}  // namespace sondral

#endif
