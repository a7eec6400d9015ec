// Building raw ID3v1 blocks byte by byte, as other programs write them, and
// the files around them.
#ifndef SONDRAL_ID3V1_TESTS_V1_BLOCK_H
#define SONDRAL_ID3V1_TESTS_V1_BLOCK_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace sondral::test_files {

using Bytes = std::vector<uint8_t>;
using sondral::testing::TempFolder;

// n bytes of made-up audio: a repeating pattern that no tag marker contains.
inline Bytes Audio(size_t n) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(0x80 + i % 61);
  return bytes;
}

inline Bytes Concat(Bytes first, const Bytes &second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Offsets of the fields in the 128-byte block.
inline constexpr size_t kTitleAt = 3, kArtistAt = 33, kAlbumAt = 63, kYearAt = 93,
                        kCommentAt = 97, kGenreAt = 127;

// A block with each text zero-padded to its width; comment fills all 30
// bytes of its field (so bytes 125/126 come from it).
inline Bytes V1Block(const std::string &title, const std::string &artist,
                     const std::string &album, const std::string &year,
                     const std::string &comment, unsigned char genre) {
  Bytes block(128, 0);
  std::memcpy(block.data(), "TAG", 3);
  auto put = [&](size_t at, size_t width, const std::string &text) {
    std::memcpy(block.data() + at, text.data(), text.size() < width ? text.size() : width);
  };
  put(kTitleAt, 30, title);
  put(kArtistAt, 30, artist);
  put(kAlbumAt, 30, album);
  put(kYearAt, 4, year);
  put(kCommentAt, 30, comment);
  block[kGenreAt] = genre;
  return block;
}

// The last 128 bytes of a file's contents.
inline Bytes LastBlock(const Bytes &file) {
  return file.size() < 128 ? Bytes() : Bytes(file.end() - 128, file.end());
}

inline std::string Field(const Bytes &block, size_t at, size_t width) {
  return std::string(reinterpret_cast<const char *>(block.data() + at), width);
}

}  // namespace sondral::test_files

#endif
