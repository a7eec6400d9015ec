#include "unsync.h"

namespace sondral {

size_t CountUnsyncInsertions(const uint8_t *data, size_t size) {
  size_t count = 0;
  for (size_t i = 0; i + 1 < size; ++i)
    if (data[i] == 0xFF && IsUnsyncTrigger(data[i + 1])) ++count;
  return count;
}

size_t UnsyncBytes(std::vector<uint8_t> &bytes) {
  size_t oldSize = bytes.size();
  size_t inserts = CountUnsyncInsertions(bytes.data(), oldSize);
  if (inserts == 0) return 0;
  bytes.resize(oldSize + inserts);  // the only allocation; may throw
  // Walk from the end: the write position runs ahead of the read position by
  // the insertions still to be made, so no byte is overwritten before it moved.
  size_t write = bytes.size();
  for (size_t read = oldSize; read-- > 0;) {
    if (read + 1 < oldSize && bytes[read] == 0xFF && IsUnsyncTrigger(bytes[read + 1]))
      bytes[--write] = 0x00;
    bytes[--write] = bytes[read];
  }
  return inserts;
}

size_t ResyncInPlace(uint8_t *data, size_t size) {
  size_t write = 0;
  for (size_t read = 0; read < size; ++read) {
    uint8_t byte = data[read];
    bool inserted = byte == 0x00 && read > 0 && data[read - 1] == 0xFF &&
                    (read + 1 == size || IsUnsyncTrigger(data[read + 1]));
    if (!inserted) data[write++] = byte;
  }
  return write;
}

size_t ResyncBytes(std::vector<uint8_t> &bytes) {
  size_t oldSize = bytes.size();
  size_t newSize = ResyncInPlace(bytes.data(), oldSize);
  bytes.resize(newSize);
  return oldSize - newSize;
}

}  // namespace sondral
