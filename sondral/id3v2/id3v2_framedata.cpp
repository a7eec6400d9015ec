// Raw frame data: a frame's bytes, as held (compressed or unsynchronised
// when its DataFlags say so), moved to and from a stream.
#include <cstring>
#include <limits>

#include "id3v2/id3v2_tag.h"
#include "id3v2/raw_data_result.h"
#include "io/tag_stream.h"

namespace sondral {
namespace {

// Only the library's own streams are read and written here; the exports
// copy a client's stream through a memory stream of their own.
bool IsOwnStream(const TagStream &stream) {
  return stream.StreamKind() == TagStream::Kind::File ||
         stream.StreamKind() == TagStream::Kind::Memory;
}

}  // namespace

int32_t Tid3v2tag::ReadFrameData(uint32_t index, TagStream &target) {
  if (index == 0 || index > Frames.Count()) return kRawBadIndex;
  if (!IsOwnStream(target)) return kRawBadStream;
  const std::vector<uint8_t> &bytes = Frame(index).Data;
  if (!target.WriteExactly(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    return kRawStreamFailed;
  }
  return kRawOk;
}

int32_t Tid3v2tag::WriteFrameData(uint32_t index, TagStream &source, uint32_t offset) {
  if (index == 0 || index > Frames.Count()) return kRawBadIndex;
  TFrameRecord &frame = Frame(index);
  // Bytes written into data that a save still has to compress, unsynchronise
  // or encrypt would be taken for data already in that state.
  const TFrameFlags &wanted = frame.WriteFlags;
  if (wanted.HasFormat(FrameFormat::Compression)) return kRawCompressed;
  if (wanted.HasFormat(FrameFormat::Unsynchronisation)) return kRawUnsynced;
  if (wanted.HasFormat(FrameFormat::Encryption)) return kRawEncrypted;
  if (!IsOwnStream(source)) return kRawBadStream;
  std::vector<uint8_t> &bytes = frame.Data;
  if (bytes.size() < offset) return kRawBadOffset;

  // A memory stream is used in place; a file is read whole first.
  std::vector<uint8_t> fileBytes;
  const std::vector<uint8_t> *incoming = &fileBytes;
  if (source.StreamKind() == TagStream::Kind::Memory) {
    incoming = &static_cast<MemoryStream &>(source).Bytes();
  } else {
    int64_t size = source.Size();
    if (size < 0 || static_cast<uint64_t>(size) > std::numeric_limits<uint32_t>::max()) {
      return kRawStreamFailed;
    }
    fileBytes.resize(static_cast<size_t>(size));
    if (source.Seek(0, SeekOrigin::Begin) != 0 ||
        !source.ReadExactly(fileBytes.data(), static_cast<uint32_t>(fileBytes.size()))) {
      return kRawStreamFailed;
    }
  }
  if (uint64_t{offset} + incoming->size() > std::numeric_limits<uint32_t>::max()) {
    return kRawStreamFailed;
  }
  // Overwrite from the offset on and grow when needed; the data never shrinks.
  size_t end = offset + incoming->size();
  if (end > bytes.size()) bytes.resize(end);
  if (!incoming->empty()) std::memcpy(bytes.data() + offset, incoming->data(), incoming->size());
  return kRawOk;
}

}  // namespace sondral
