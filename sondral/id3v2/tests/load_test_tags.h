// Builds ID3v2 tag bytes for the loading tests: headers, extended headers,
// frames in both versions, the unsynchronisation scheme.
#ifndef SONDRAL_ID3V2_TESTS_LOAD_TEST_TAGS_H
#define SONDRAL_ID3V2_TESTS_LOAD_TEST_TAGS_H

#include <cstdint>
#include <string>
#include <vector>

namespace sondral::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes B(const std::string &text) { return Bytes(text.begin(), text.end()); }

inline Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes SyncSafe(uint32_t v) {
  return {uint8_t((v >> 21) & 0x7F), uint8_t((v >> 14) & 0x7F), uint8_t((v >> 7) & 0x7F), uint8_t(v & 0x7F)};
}
inline Bytes BigEndian(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

inline Bytes Header(uint8_t major, uint8_t flags, uint32_t size, uint8_t revision = 0) {
  return Bytes{'I', 'D', '3', major, revision, flags} + SyncSafe(size);
}

// A whole tag: header with the body's size, then the body.
inline Bytes Tag(uint8_t major, uint8_t flags, const Bytes &body, uint8_t revision = 0) {
  return Header(major, flags, static_cast<uint32_t>(body.size()), revision) + body;
}

// A frame; size is the body's size unless given (sync-safe for 2.4).
inline Bytes Frame(uint8_t major, const std::string &id, const Bytes &body, uint8_t status = 0,
                   uint8_t format = 0, int64_t size = -1) {
  uint32_t n = size < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(size);
  return B(id) + (major == 4 ? SyncSafe(n) : BigEndian(n)) + Bytes{status, format} + body;
}

// The ID3v2 unsynchronisation scheme: a zero after every 0xFF that is
// followed by 0x00 or 0xE0 and above.
inline Bytes Unsync(const Bytes &in) {
  Bytes out;
  for (size_t i = 0; i < in.size(); ++i) {
    out.push_back(in[i]);
    if (in[i] == 0xFF && i + 1 < in.size() && (in[i + 1] == 0 || in[i + 1] >= 0xE0)) out.push_back(0);
  }
  return out;
}

}  // namespace sondral::testing

#endif
