// Reading, writing and removing the ID3v1 block of a file.
#include "id3tag.h"

#include <array>
#include <cstring>
#include <memory>

#include "genre_list.h"
#include "io/tag_stream.h"

namespace sondral {
namespace {

using Block = std::array<unsigned char, Tid3tag::kBlockSize>;

// Byte offsets inside the 128-byte block. Each text field ends where the next begins: title 3..32,
// artist 33..62, album 63..92, year 93..96, comment 97..126.
constexpr size_t kTitleAt = 3;
constexpr size_t kArtistAt = 33;
constexpr size_t kAlbumAt = 63;
constexpr size_t kYearAt = 93;
constexpr size_t kCommentAt = 97;
// In the ID3v1.1 layout, a zero at 125 ends a 28-byte comment and byte 126 holds the track.
constexpr size_t kRev1ZeroAt = 125;
constexpr size_t kTrackAt = 126;
constexpr size_t kGenreAt = 127;

bool HasMarker(const Block &block) {
  return block[0] == 'T' && block[1] == 'A' && block[2] == 'G';
}

// The field's bytes without trailing 0x00, 0x20 and 0xFF bytes.
std::string ReadField(const Block &block, size_t at, size_t width) {
  // Walks back from the field's last byte. A field made only of padding ends at width 0 and gives
  // "". Zero bytes before the last kept byte stay in the text.
  while (width > 0) {
    unsigned char last = block[at + width - 1];
    if (last != 0x00 && last != 0x20 && last != 0xFF) break;
    --width;
  }
  return std::string(reinterpret_cast<const char *>(block.data() + at), width);
}

// The text's first width bytes, then zero bytes up to width.
void WriteField(Block &block, size_t at, size_t width, const std::string &text) {
  // Longer text is cut to width. The memset pads the rest, so no byte of the block that was read
  // earlier survives inside the field.
  size_t length = text.size() < width ? text.size() : width;
  std::memcpy(block.data() + at, text.data(), length);
  std::memset(block.data() + at + length, 0, width - length);
}

enum class Lookup { kFound, kAbsent, kReadFailed, kIoFailed };

// Reads the last 128 bytes of an open file into block and tells whether
// they form an ID3v1 block; size receives the file's size.
Lookup FindBlock(FileStream &file, uint64_t &size, Block &block) {
  const int64_t fileSize = file.Size();
  if (fileSize < 0) return Lookup::kIoFailed;
  size = static_cast<uint64_t>(fileSize);
  // A file under 128 bytes cannot hold a block. It reports kAbsent without reading, and SaveTag
  // then appends at offset size.
  if (size < Tid3tag::kBlockSize) return Lookup::kAbsent;
  if (!file.ReadAt(size - Tid3tag::kBlockSize, block.data(), Tid3tag::kBlockSize))
    return Lookup::kReadFailed;
  return HasMarker(block) ? Lookup::kFound : Lookup::kAbsent;
}

uint16_t LookupError(Lookup lookup) {
  return lookup == Lookup::kReadFailed ? kId3v1ReadError : kId3v1IoError;
}

}  // namespace

// The fields change only after a block is found. On kId3v1NoTag or a read error, Title and the
// other fields keep their earlier values.
uint16_t Tid3tag::LoadTag(const std::string &fileName) {
  if (!FileExists(fileName)) return kId3v1FileNotFound;
  WriteProtected = FileIsProtected(fileName);
  const std::unique_ptr<FileStream> file = FileStream::Open(fileName, FileStream::Mode::Read);
  if (!file) return kId3v1FileNotFound;
  FileName = fileName;

  uint64_t size = 0;
  Block block{};
  Lookup lookup = FindBlock(*file, size, block);
  if (lookup == Lookup::kAbsent) return kId3v1NoTag;
  if (lookup != Lookup::kFound) return LookupError(lookup);

  Title = ReadField(block, kTitleAt, kTextWidth);
  Artist = ReadField(block, kArtistAt, kTextWidth);
  Album = ReadField(block, kAlbumAt, kTextWidth);
  Year = ReadField(block, kYearAt, kYearWidth);
  // A zero at 125 alone is not enough. If 126 is zero too, the comment is read at its full 30
  // bytes and Track becomes 0.
  if (block[kRev1ZeroAt] == 0 && block[kTrackAt] != 0) {
    Track = block[kTrackAt];
    Rev1 = true;
    Comment = ReadField(block, kCommentAt, kRev1CommentWidth);
  } else {
    Track = 0;
    Rev1 = false;
    Comment = ReadField(block, kCommentAt, kTextWidth);
  }
  Genre = block[kGenreAt];
  // Genre 150 gives the warning with all fields loaded; 147 or 255 gives kId3v1Ok.
  return Genre > kLastGenreByte && Genre != kNoGenre ? kId3v1GenreWarning : kId3v1Ok;
}

uint16_t Tid3tag::SaveTag(const std::string &fileName) {
  // "=" is resolved first so that every check, the open and the final FileName all use the same
  // name.
  const std::string name = fileName == "=" ? FileName : fileName;
  if (!FileExists(name)) return kId3v1FileNotFound;
  if (FileIsProtected(name)) return kId3v1WriteProtected;
  const std::unique_ptr<FileStream> file = FileStream::Open(name, FileStream::Mode::ReadWrite);
  if (!file) return kId3v1FileNotFound;

  uint64_t size = 0;
  Block block{};
  Lookup lookup = FindBlock(*file, size, block);
  if (lookup == Lookup::kReadFailed || lookup == Lookup::kIoFailed) return LookupError(lookup);
  // The block is overwritten in place when one was found, or appended otherwise. old keeps the
  // bytes read, which putBack writes only in the found case.
  uint64_t position = lookup == Lookup::kFound ? size - kBlockSize : size;
  const Block old = block;

  block[0] = 'T';
  block[1] = 'A';
  block[2] = 'G';
  WriteField(block, kTitleAt, kTextWidth, Title);
  WriteField(block, kArtistAt, kTextWidth, Artist);
  WriteField(block, kAlbumAt, kTextWidth, Album);
  WriteField(block, kYearAt, kYearWidth, Year);
  // This mirrors LoadTag. Only a non-zero Track writes the ID3v1.1 layout; otherwise the comment
  // fills bytes 125 and 126 as well.
  if (Rev1 && Track != 0) {
    WriteField(block, kCommentAt, kRev1CommentWidth, Comment);
    block[kRev1ZeroAt] = 0;
    block[kTrackAt] = Track;
  } else {
    WriteField(block, kCommentAt, kTextWidth, Comment);
  }
  block[kGenreAt] = Genre;

  // A failure leaves the file as it was: the old block back, or the file
  // cut back to its old end.
  auto putBack = [&] {
    // Restoring is best effort. A failure here is not reported, and the sync runs only when the
    // restoring write or cut succeeded.
    if (lookup == Lookup::kFound ? file->WriteAt(position, old.data(), kBlockSize)
                                 : file->SetSize(static_cast<int64_t>(size)))
      file->SyncData();
  };
  if (!file->WriteAt(position, block.data(), kBlockSize)) {
    putBack();
    return kId3v1WriteError;
  }
  if (!file->SyncData()) {
    putBack();
    return kId3v1IoError;
  }
  file->Close();
  FileName = name;
  return kId3v1Ok;
}

// Works on FileName from the last LoadTag or SaveTag; it takes no name of its own.
uint16_t Tid3tag::KillTag() {
  if (!FileExists(FileName)) return kId3v1FileNotFound;
  if (FileIsProtected(FileName)) return kId3v1WriteProtected;
  const std::unique_ptr<FileStream> file = FileStream::Open(FileName, FileStream::Mode::ReadWrite);
  if (!file) return kId3v1FileNotFound;

  uint64_t size = 0;
  Block block{};
  Lookup lookup = FindBlock(*file, size, block);
  if (lookup == Lookup::kAbsent) return kId3v1NoTag;
  if (lookup != Lookup::kFound) return LookupError(lookup);
  if (!file->SetSize(static_cast<int64_t>(size - kBlockSize))) return kId3v1WriteError;
  // block still holds the removed bytes, so a failed sync tries to write them back at their old
  // offset.
  if (!file->SyncData()) {
    if (file->WriteAt(size - kBlockSize, block.data(), kBlockSize)) file->SyncData();
    return kId3v1IoError;
  }
  return kId3v1Ok;
}

void Tid3tag::SetTitle(const std::string &text) {
  // Cuts by byte count and keeps shorter text whole, so what is set already fits the 30 bytes that
  // WriteField writes.
  Title = text.substr(0, kTextWidth);
}

void Tid3tag::SetArtist(const std::string &text) {
  Artist = text.substr(0, kTextWidth);
}

void Tid3tag::SetAlbum(const std::string &text) {
  Album = text.substr(0, kTextWidth);
}

void Tid3tag::SetYear(const std::string &text) {
  Year = text.substr(0, kYearWidth);
}

void Tid3tag::SetComment(const std::string &text) {
  Comment = text.substr(0, kTextWidth);
}

// Setting 0 makes the next SaveTag write the 30-byte comment layout again.
void Tid3tag::SetTrack(uint8_t n) {
  Track = n;
  Rev1 = n != 0;
}

}  // namespace sondral
