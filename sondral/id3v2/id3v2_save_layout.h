// The bytes a save writes around the frames' data: tag header, extended
// headers of both versions and frame headers, the unsynchronisation of the
// 2.3 headers, and the padding that aligns the file's size.
#ifndef SONDRAL_ID3V2_ID3V2_SAVE_LAYOUT_H
#define SONDRAL_ID3V2_ID3V2_SAVE_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "id3v2_tag.h"

namespace sondral {

// A header of at most 16 bytes, with room for a zero byte inserted after each.
struct HeaderBytes {
  uint8_t bytes[40];
  uint32_t size = 0;
  void Push(uint8_t b) { bytes[size++] = b; }
  void Push32(uint32_t value);          // big-endian
  void PushSyncSafe32(uint32_t value);  // four 7-bit groups
};

// One frame's header as the save writes it.
struct FrameHeaderFields {
  const char *id;       // 4 characters
  uint8_t status;       // WriteFlags, status byte
  uint8_t format;       // WriteFlags, format byte
  uint32_t bodySize;    // what the size field counts of the data
  uint32_t dataLength;  // 2.3 decompressed size / 2.4 data length indicator
  uint8_t encryptionMethod;
  uint8_t groupId;
};

HeaderBytes FrameHeader23(const FrameHeaderFields &frame);
HeaderBytes FrameHeader24(const FrameHeaderFields &frame);

// The 2.3 header with a zero inserted after each 0xFF that is followed by 0x00
// or a byte of 0xE0 or more; the byte after the header's last one is the
// frame's first data byte (none when the data is empty).
HeaderBytes UnsyncFrameHeader(const HeaderBytes &header, const uint8_t *firstDataByte);

// Zero bytes that unsynchronising these bytes (pairs among them only) inserts.
uint32_t UnsyncInsertions(const uint8_t *bytes, size_t count);
// Bytes after unsynchronisation; out has room for 2 * count bytes.
size_t UnsyncBytes(const uint8_t *bytes, size_t count, uint8_t *out);

HeaderBytes TagHeader(uint8_t major, uint8_t flags, uint32_t bodySize);
// 2.3: size, two flag bytes, padding size and, with the CRC flag, the CRC; with
// unsync the padding-size and CRC bytes are unsynchronised.
HeaderBytes ExtendedHeader23(bool withCrc, uint32_t paddingSize, uint32_t crc, bool unsync);
// 2.4: size, one flag byte and the items of the update, CRC and restrictions flags.
HeaderBytes ExtendedHeader24(uint8_t extendedFlags, uint32_t crc, uint8_t restrictions);

// Padding that makes the whole file's size a multiple of block: fileSize is
// the size before the save, oldTagSize and newTagSize (without padding) the
// tags' sizes. Computed in 32-bit arithmetic and brought to at most one block.
uint32_t AlignedPadding(uint64_t fileSize, uint32_t oldTagSize, uint32_t newTagSize, uint32_t block);

}  // namespace sondral

#endif
