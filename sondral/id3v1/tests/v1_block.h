// Building raw ID3v1 blocks byte by byte, as other programs write them.
#ifndef SONDRAL_ID3V1_TESTS_V1_BLOCK_H
#define SONDRAL_ID3V1_TESTS_V1_BLOCK_H

#include <cstring>
#include <string>

#include "temp_folder.h"

namespace sondral::test_files {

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
