// The ID3v2 unsynchronisation scheme: after every 0xFF that is followed by
// 0x00 or by a byte of 0xE0 or more, one 0x00 is inserted, so that no false
// MPEG sync pattern appears in a tag. Resynchronising removes exactly those
// inserted bytes again.
#ifndef SONDRAL_ID3V2_UNSYNC_H
#define SONDRAL_ID3V2_UNSYNC_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sondral {

// True when a 0xFF followed by `next` needs a 0x00 inserted between them.
inline constexpr bool IsUnsyncTrigger(uint8_t next) { return next == 0x00 || next >= 0xE0; }

// Number of 0x00 bytes that unsynchronising data[0..size) inserts. Only
// pairs inside the range count: a 0xFF in the last position gets nothing.
size_t CountUnsyncInsertions(const uint8_t *data, size_t size);

// Unsynchronises the bytes in place: grows the vector once by the number of
// insertions and moves the bytes from the end backwards. Returns that
// number. Throws std::bad_alloc (leaving the bytes unchanged) when it
// cannot grow.
size_t UnsyncBytes(std::vector<uint8_t> &bytes);

// Resynchronises data[0..size) in place, compacting from the front: a 0x00
// directly after 0xFF is dropped when the byte after it is 0x00 or 0xE0 or
// more, or when it is the last byte: a frame whose unsynchronised data ends
// in 0xFF is written with a 0x00 after it, which readers remove (data
// ending in FF 00 unsynchronises to FF 00 00, so nothing else ends so).
// Returns the new size.
size_t ResyncInPlace(uint8_t *data, size_t size);

// ResyncInPlace on a vector, which then shrinks to the new size. Returns the
// number of bytes removed.
size_t ResyncBytes(std::vector<uint8_t> &bytes);

}  // namespace sondral

#endif
