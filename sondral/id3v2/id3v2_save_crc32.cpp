/*
 * Computes the extended-header CRC-32 one byte at a time from a 256-entry table built at compile
 * time.
 */
#include "id3v2_save_crc32.h"

#include <array>

namespace sondral {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

void Crc32::Update(const uint8_t *bytes, size_t count) {
  uint32_t r = register_;
  for (size_t i = 0; i < count; ++i) r = kTable[(r ^ bytes[i]) & 0xFF] ^ (r >> 8);
  register_ = r;
}

void Crc32::UpdateZeros(uint64_t count) {
  uint32_t r = register_;
  // Same step as Update with a zero byte: r ^ 0 leaves the index at r's low byte.
  for (uint64_t i = 0; i < count; ++i) r = kTable[r & 0xFF] ^ (r >> 8);
  register_ = r;
}

}  // namespace sondral
