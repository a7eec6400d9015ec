/*
 * Recognises an ID3v2 header in ten bytes and reads one from a stream at a given offset.
 * ReadId3v2Header checks the stream's size, seeks and reads, then hands the bytes to
 * ParseId3v2Header, which writes header only after every check has passed.
 */
#include "id3v2_tag_header.h"

namespace sondral {

bool ParseId3v2Header(const uint8_t bytes[kId3v2HeaderSize], Id3v2Header &header) {
  if (bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3') return false;
  if (bytes[3] == 0xFF || bytes[4] == 0xFF) return false;
  for (int i = 6; i < 10; ++i)
    if (bytes[i] >= 0x80) return false;
  header.major = bytes[3];
  header.revision = bytes[4];
  header.flags = bytes[5];
  // Each size byte was checked to be below 0x80, so SyncSafe28's masks drop nothing; bytes 00 00
  // 02 01 give 2*128+1 = 257.
  header.size = SyncSafe28(bytes + 6);
  return true;
}

HeaderLookup ReadId3v2Header(TagStream &stream, uint64_t offset, Id3v2Header &header) {
  int64_t size = stream.Size();
  if (size < 0) return HeaderLookup::InOutError;
  if (static_cast<uint64_t>(size) < offset + kId3v2HeaderSize) return HeaderLookup::NoTag;
  if (stream.Seek(static_cast<int64_t>(offset), SeekOrigin::Begin) != static_cast<int64_t>(offset))
    return HeaderLookup::InOutError;
  uint8_t bytes[kId3v2HeaderSize];
  if (!stream.ReadExactly(bytes, kId3v2HeaderSize)) return HeaderLookup::ReadError;
  return ParseId3v2Header(bytes, header) ? HeaderLookup::Found : HeaderLookup::NoTag;
}

}  // namespace sondral
