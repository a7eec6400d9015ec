// Helpers for the save and removal tests (beside TempFolder): whole-file
// reads and writes, recognisable audio bytes, and frames put together from
// raw bytes.
#ifndef SONDRAL_ID3V2_TESTS_SAVE_SAVE_TEST_SUPPORT_H
#define SONDRAL_ID3V2_TESTS_SAVE_SAVE_TEST_SUPPORT_H

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "id3v2/id3v2_tag.h"
#include "testing/temp_folder.h"

namespace sondral::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that differ from their neighbours, so a shifted copy shows.
inline Bytes Audio(size_t size, uint8_t seed = 0) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + seed) ^ (i >> 9));
  return bytes;
}

inline Bytes Slice(const Bytes &bytes, size_t from, size_t count = SIZE_MAX) {
  if (from > bytes.size()) return {};
  size_t end = count > bytes.size() - from ? bytes.size() : from + count;
  return Bytes(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.begin() + static_cast<ptrdiff_t>(end));
}

inline Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A text frame body: encoding byte 0 (ISO-8859-1), then the text.
inline Bytes Latin1(const std::string &text) {
  Bytes body;
  body.reserve(text.size() + 1);
  body.push_back(0);
  for (char c : text) body.push_back(static_cast<uint8_t>(c));
  return body;
}

// Appends a frame holding plain data; writeFormat is the format byte asked
// for at the next save. Returns the frame.
inline TFrameRecord &AddFrameWith(Tid3v2tag &tag, const std::string &id, const Bytes &data,
                                  uint8_t writeFormat = 0) {
  uint32_t index = tag.AddFrame(id);
  TFrameRecord &frame = tag.Frames.At(index);
  frame.Data = data;
  frame.WriteFlags.Format = writeFormat;
  return frame;
}

inline uint32_t SyncSafeValue(const uint8_t *b) {
  return (uint32_t{b[0]} << 21) | (uint32_t{b[1]} << 14) | (uint32_t{b[2]} << 7) | b[3];
}

}  // namespace sondral::testing

#endif
