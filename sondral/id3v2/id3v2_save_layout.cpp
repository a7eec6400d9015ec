/*
 * Builds, in fixed HeaderBytes buffers, the byte images a save writes around frame data: the
 * 10-byte tag header, 2.3 and 2.4 extended headers and frame headers. Size fields are big-endian
 * in 2.3 frame headers and sync-safe in 2.4 frame headers and the tag header. Unsynchronisation
 * inserts a zero after each 0xFF that is followed by 0x00 or a byte of 0xE0 or more. Frame headers
 * are unsynchronised whole; the 2.3 extended header only in its padding and CRC fields.
 */
#include "id3v2_save_layout.h"

namespace sondral {

namespace {

bool NeedsZeroAfterFF(uint8_t next) { return next == 0x00 || next >= 0xE0; }

}  // namespace

void HeaderBytes::Push32(uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) Push(static_cast<uint8_t>(value >> shift));
}

void HeaderBytes::PushSyncSafe32(uint32_t value) {
  // Bits above the 28th are dropped: 0x10000000 comes out as four zero bytes.
  for (int shift = 21; shift >= 0; shift -= 7) Push(static_cast<uint8_t>((value >> shift) & 0x7F));
}

HeaderBytes FrameHeader23(const FrameHeaderFields &frame) {
  bool compressed = frame.format & FrameFormat::Compression;
  bool encrypted = frame.format & FrameFormat::Encryption;
  bool grouped = frame.format & FrameFormat::Grouping;
  HeaderBytes h;
  for (int i = 0; i < 4; ++i) h.Push(static_cast<uint8_t>(frame.id[i]));
  // The size field also counts the extra fields pushed below: 4 for the decompressed size, 1 each
  // for the encryption method and the group.
  h.Push32(frame.bodySize + (compressed ? 4 : 0) + (encrypted ? 1 : 0) + (grouped ? 1 : 0));
  // 2.3 keeps the status bits one place higher than the model does.
  h.Push(static_cast<uint8_t>((frame.status << 1) & 0xE0));
  h.Push(static_cast<uint8_t>((compressed ? 0x80 : 0) | (encrypted ? 0x40 : 0) | (grouped ? 0x20 : 0)));
  // In 2.3 the extras come in the order size, method, group; 2.4 below writes them the other way
  // round.
  if (compressed) h.Push32(frame.dataLength);
  if (encrypted) h.Push(frame.encryptionMethod);
  if (grouped) h.Push(frame.groupId);
  return h;
}

HeaderBytes FrameHeader24(const FrameHeaderFields &frame) {
  bool withLength = frame.format & FrameFormat::DataLengthIndicator;
  bool encrypted = frame.format & FrameFormat::Encryption;
  bool grouped = frame.format & FrameFormat::Grouping;
  HeaderBytes h;
  for (int i = 0; i < 4; ++i) h.Push(static_cast<uint8_t>(frame.id[i]));
  h.PushSyncSafe32(frame.bodySize + (withLength ? 4 : 0) + (encrypted ? 1 : 0) + (grouped ? 1 : 0));
  h.Push(frame.status & 0x70);
  // 0x4F keeps the grouping bit and the four low bits of the format byte.
  h.Push(frame.format & 0x4F);
  if (grouped) h.Push(frame.groupId);
  if (encrypted) h.Push(frame.encryptionMethod);
  if (withLength) h.PushSyncSafe32(frame.dataLength);
  return h;
}

HeaderBytes UnsyncFrameHeader(const HeaderBytes &header, const uint8_t *firstDataByte) {
  HeaderBytes out;
  for (uint32_t i = 0; i < header.size; ++i) {
    out.Push(header.bytes[i]);
    if (header.bytes[i] != 0xFF) continue;
    // The header's last 0xFF is judged by the frame's first data byte; a null pointer, for empty
    // data, inserts nothing.
    if (i + 1 < header.size ? NeedsZeroAfterFF(header.bytes[i + 1])
                            : firstDataByte && NeedsZeroAfterFF(*firstDataByte))
      out.Push(0x00);
  }
  return out;
}

uint32_t UnsyncInsertions(const uint8_t *bytes, size_t count) {
  uint32_t inserted = 0;
  // A 0xFF as the last byte has no follower here, so it is never counted.
  for (size_t i = 0; i + 1 < count; ++i)
    if (bytes[i] == 0xFF && NeedsZeroAfterFF(bytes[i + 1])) ++inserted;
  return inserted;
}

size_t UnsyncBytes(const uint8_t *bytes, size_t count, uint8_t *out) {
  size_t n = 0;
  for (size_t i = 0; i < count; ++i) {
    out[n++] = bytes[i];
    if (bytes[i] == 0xFF && i + 1 < count && NeedsZeroAfterFF(bytes[i + 1])) out[n++] = 0x00;
  }
  return n;
}

HeaderBytes TagHeader(uint8_t major, uint8_t flags, uint32_t bodySize) {
  HeaderBytes h;
  h.Push('I');
  h.Push('D');
  h.Push('3');
  h.Push(major);
  h.Push(0);
  h.Push(flags);
  h.PushSyncSafe32(bodySize);
  return h;
}

HeaderBytes ExtendedHeader23(bool withCrc, uint32_t paddingSize, uint32_t crc, bool unsync) {
  HeaderBytes h;
  // The size excludes its own four bytes: two flag bytes, the padding size and, with a CRC, four
  // more.
  h.Push32(withCrc ? 10 : 6);
  h.Push(withCrc ? 0x80 : 0x00);
  h.Push(0x00);
  HeaderBytes fields;
  fields.Push32(paddingSize);
  if (withCrc) fields.Push32(crc);
  if (unsync) {
    // Writes straight into h's buffer after the flags; at most 8 field bytes become at most 16.
    h.size += static_cast<uint32_t>(UnsyncBytes(fields.bytes, fields.size, h.bytes + h.size));
  } else {
    for (uint32_t i = 0; i < fields.size; ++i) h.Push(fields.bytes[i]);
  }
  return h;
}

HeaderBytes ExtendedHeader24(uint8_t extendedFlags, uint32_t crc, uint8_t restrictions) {
  bool update = extendedFlags & ExtendedFlag::Update;
  bool withCrc = extendedFlags & ExtendedFlag::CRC;
  bool restricted = extendedFlags & ExtendedFlag::Restrictions;
  HeaderBytes h;
  // The size counts itself: with all three flags 6 + 1 + 6 + 2 = 15 bytes.
  h.Push32(6 + (update ? 1 : 0) + (withCrc ? 6 : 0) + (restricted ? 2 : 0));
  h.Push(1);
  h.Push(extendedFlags & (ExtendedFlag::Update | ExtendedFlag::CRC | ExtendedFlag::Restrictions));
  if (update) h.Push(0);
  if (withCrc) {
    h.Push(5);
    // The CRC's 35-bit form: its top 4 bits first, then four 7-bit groups.
    h.Push(static_cast<uint8_t>(crc >> 28));
    for (int shift = 21; shift >= 0; shift -= 7) h.Push(static_cast<uint8_t>((crc >> shift) & 0x7F));
  }
  if (restricted) {
    h.Push(1);
    h.Push(restrictions);
  }
  return h;
}

uint32_t AlignedPadding(uint64_t fileSize, uint32_t oldTagSize, uint32_t newTagSize, uint32_t block) {
  if (block == 0) return 0;  // no block to align to
  uint32_t blocksAfter = static_cast<uint32_t>(fileSize / block + 1);
  // Example: fileSize 10000, block 4096, old tag 1000, new 2000: 3 * 4096 - 9000 - 2000 = 1288,
  // giving a file of 12288 bytes.
  uint32_t padding = blocksAfter * block - (static_cast<uint32_t>(fileSize) - oldTagSize) - newTagSize;
  // The same as subtracting the block while the padding exceeds it.
  if (padding > block) padding = (padding - 1) % block + 1;
  return padding;
}

}  // namespace sondral
