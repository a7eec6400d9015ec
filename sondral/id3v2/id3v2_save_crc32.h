// The CRC-32 that an ID3v2 extended header carries (ISO 3309: reflected
// polynomial 0xEDB88320, register preset to all ones, value complemented).
#ifndef SONDRAL_ID3V2_ID3V2_SAVE_CRC32_H
#define SONDRAL_ID3V2_ID3V2_SAVE_CRC32_H

#include <cstddef>
#include <cstdint>

namespace sondral {

class Crc32 {
 public:
  void Update(const uint8_t *bytes, size_t count);
  void UpdateZeros(uint64_t count);
  uint32_t Value() const { return register_ ^ 0xFFFFFFFFu; }

 private:
  uint32_t register_ = 0xFFFFFFFFu;
};

}  // namespace sondral

#endif
