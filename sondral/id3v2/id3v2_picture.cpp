/*
 * Adds a picture by reading the image file whole into memory, then writing the format's header and
 * the image into a new APIC frame through WriteFrameData. Locating brings an existing frame into
 * plain form, parses its fields and points into its data.
 */
#include "id3v2/id3v2_picture.h"

#include <limits>
#include <vector>

#include "id3v2/frame_content_result.h"
#include "id3v2/picture_layout.h"
#include "io/tag_stream.h"

namespace sondral {

bool AddAlbumPicture(Tid3v2tag &tag, const std::string &fileName, int32_t format) {
  std::optional<std::vector<uint8_t>> header = PictureHeader(format);
  if (!header) return false;
  // The image is read whole before the frame is appended, so a file that
  // cannot be read leaves no half-built picture frame behind.
  std::unique_ptr<FileStream> file = FileStream::Open(fileName, FileStream::Mode::Read);
  if (!file) return false;
  int64_t size = file->Size();
  // Header and image together must fit the 32-bit offsets that WriteFrameData accepts.
  if (size < 0 || static_cast<uint64_t>(size) + header->size() > std::numeric_limits<uint32_t>::max()) {
    return false;
  }
  MemoryStream image(std::vector<uint8_t>(static_cast<size_t>(size)));
  if (file->Seek(0, SeekOrigin::Begin) != 0 ||
      !file->ReadExactly(image.Bytes().data(), static_cast<uint32_t>(size))) {
    return false;
  }
  uint32_t index = tag.AddFrame("APIC");
  MemoryStream headerStream(std::move(*header));
  tag.WriteFrameData(index, headerStream, 0);
  // The image goes at the header's length, so it follows the header; the first write grew the
  // empty data from 0.
  tag.WriteFrameData(index, image, static_cast<uint32_t>(headerStream.Size()));
  return true;
}

LocatedPicture LocateAlbumPicture(Tid3v2tag &tag, int32_t index) {
  LocatedPicture picture;
  if (index < 0) return picture;
  // Index 0 picks the first APIC frame; FindFrame's 0 means there is none.
  uint32_t frameIndex = index == 0 ? tag.FindFrame("APIC") : static_cast<uint32_t>(index);
  if (frameIndex == 0 || frameIndex > tag.Frames.Count()) return picture;
  if (tag.PrepareFrameForReading(frameIndex) != kContentOk) return picture;
  const std::vector<uint8_t> &bytes = tag.Frame(frameIndex).Data;
  PictureFields fields = ParsePictureFrame(bytes.data(), bytes.size());
  picture.found = true;
  picture.format = fields.format;
  picture.image = bytes.data() + fields.imageOffset;
  picture.size = bytes.size() - fields.imageOffset;
  return picture;
}

}  // namespace sondral
