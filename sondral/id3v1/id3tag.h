// Tid3tag: the ID3v1 / ID3v1.1 tag, the fixed 128-byte block at the very
// end of an audio file.
//
// Block layout (offsets from the block's first byte, file size - 128):
//   0 "TAG" | 3 title[30] | 33 artist[30] | 63 album[30] | 93 year[4] |
//   97 comment[30] | 127 genre byte
// In the ID3v1.1 layout the comment is 28 bytes, byte 125 is 0 and byte 126
// holds the track number (never 0).
//
// Text fields are 8-bit bytes taken as they are. Reading drops trailing
// 0x00, 0x20 and 0xFF bytes; writing pads with zero bytes. A field keeps
// every byte that was read or set, zero bytes inside included.
#ifndef SONDRAL_ID3V1_ID3TAG_H
#define SONDRAL_ID3V1_ID3TAG_H

#include <cstdint>
#include <string>

#include "sondral.h"

namespace sondral {

// Result codes of LoadTag, SaveTag and KillTag: an error in the high byte,
// warning bits in the low byte; the values are the public ones of sondral.h.
enum Id3v1Result : uint16_t {
  kId3v1Ok = SONDRAL_OK,
  // Warning of LoadTag: the genre byte lies between 148 and 254 (all fields
  // were loaded).
  kId3v1GenreWarning = SONDRAL_WARN_GENRE,
  // The file does not exist, or it cannot be opened.
  kId3v1FileNotFound = SONDRAL_OPEN_FAILED,
  // The file is write-protected (FileIsProtected); SaveTag and KillTag.
  kId3v1WriteProtected = SONDRAL_PROTECTED,
  kId3v1ReadError = SONDRAL_READ_ERROR,
  kId3v1WriteError = SONDRAL_WRITE_ERROR,  // SaveTag, and KillTag when cutting the file fails
  kId3v1IoError = SONDRAL_IO_ERROR,        // any other input/output error
  // The file is shorter than 128 bytes or its last 128 bytes do not begin
  // with "TAG"; LoadTag and KillTag.
  kId3v1NoTag = SONDRAL_NO_TAG,
};

class Tid3tag {
 public:
  static constexpr size_t kBlockSize = 128;
  static constexpr size_t kTextWidth = 30;
  static constexpr size_t kYearWidth = 4;
  static constexpr size_t kRev1CommentWidth = 28;

  Tid3tag() = default;
  virtual ~Tid3tag() = default;

  // Reads the tag at the end of the file. Returns kId3v1Ok, kId3v1GenreWarning
  // (all fields loaded), kId3v1FileNotFound (nothing changes),
  // kId3v1NoTag (only FileName and WriteProtected change), or a read or
  // I/O error.
  uint16_t LoadTag(const std::string &fileName);
  // Writes the tag over the file's ID3v1 block, or appends it when the file
  // has none. "=" stands for FileName. On success FileName becomes the name
  // used; the fields never change.
  uint16_t SaveTag(const std::string &fileName);
  // Cuts the ID3v1 block off the file FileName. 0 when removed; otherwise
  // kId3v1FileNotFound (missing, or cannot be opened), kId3v1WriteProtected,
  // kId3v1NoTag, kId3v1ReadError, kId3v1WriteError (cutting failed) or
  // kId3v1IoError. The fields never change.
  uint16_t KillTag();

  // Store the first 30 bytes of text (4 for the year).
  void SetTitle(const std::string &text);
  void SetArtist(const std::string &text);
  void SetAlbum(const std::string &text);
  void SetYear(const std::string &text);
  void SetComment(const std::string &text);
  // Track becomes n; Rev1 is true exactly when n is not 0.
  void SetTrack(uint8_t n);

  // The tag carries a track number (ID3v1.1 layout).
  bool Rev1 = false;
  // Set by LoadTag: the file was write-protected when it was loaded.
  bool WriteProtected = false;
  // The file of the last LoadTag that found a file, or of the last
  // successful SaveTag.
  std::string FileName;
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Year;
  std::string Comment;
  // Genre byte of the ID3v1 genre list (genre_list.h); any byte is accepted,
  // 255 means none.
  uint8_t Genre = 255;
  // 0 means none.
  uint8_t Track = 0;
};

}  // namespace sondral

#endif
