/*
 * Builds the header written before an image in an APIC frame, and walks an APIC frame's fields to
 * find where its image starts. Both use the same MIME mapping, so a header built for codes 1..4
 * parses back to the same code. The image offset lands just past that header's four fixed bytes
 * plus the MIME text; for PNG that is 4+9 = 13.
 */
#include "picture_layout.h"

#include <cstring>

#include "text_decoding.h"

namespace sondral {
namespace {

const char *MimeOfFormat(int32_t format) {
  switch (format) {
    // Code 0 falls through to JPEG, so a header built for it parses back as kPictureJpeg, not 0.
    case kPictureUnknown:
    case kPictureJpeg:
      return "image/jpeg";
    case kPicturePng:
      return "image/png";
    case kPictureBmp:
      return "image/bmp";
    case kPictureGif:
      return "image/gif";
    default:
      return nullptr;
  }
}

bool IsUtf16(uint8_t encoding) {
  return encoding == kEncodingUtf16Bom || encoding == kEncodingUtf16BE ||
         encoding == kEncodingUtf16LE;
}

}  // namespace

std::optional<std::vector<uint8_t>> PictureHeader(int32_t format) {
  const char *mime = MimeOfFormat(format);
  if (mime == nullptr) return std::nullopt;
  std::vector<uint8_t> header;
  header.push_back(kEncodingLatin1);
  header.insert(header.end(), mime, mime + std::strlen(mime));
  header.push_back(0x00);  // end of the MIME type
  header.push_back(0x00);  // picture type: other
  header.push_back(0x00);  // empty description
  return header;
}

int32_t PictureFormatOfMime(std::string_view mime) {
  if (mime == "image/jpeg" || mime == "image/jpg") return kPictureJpeg;
  if (mime == "image/png") return kPicturePng;
  if (mime == "image/bmp") return kPictureBmp;
  if (mime == "image/gif") return kPictureGif;
  return kPictureUnknown;
}

PictureFields ParsePictureFrame(const uint8_t *data, size_t size) {
  PictureFields fields;
  // Until every field has been found, imageOffset stays at size, which the header file defines as
  // no image.
  fields.imageOffset = size;
  if (size == 0) return fields;

  uint8_t encoding = data[0];
  size_t pos = 1;
  size_t mimeStart = pos;
  while (pos < size && data[pos] != 0x00) ++pos;
  if (pos >= size) return fields;
  std::string_view mime(reinterpret_cast<const char *>(data + mimeStart), pos - mimeStart);
  fields.format = PictureFormatOfMime(mime);
  ++pos;  // the MIME type's NUL

  if (pos >= size) return fields;
  ++pos;  // picture type

  // A UTF-16 description is scanned in two-byte units from just after the picture type, so a zero
  // byte inside a unit does not end it. For example, 41 00 00 00 skips the unit 41 00 and stops on
  // 00 00.
  if (IsUtf16(encoding)) {
    while (size - pos >= 2 && !(data[pos] == 0x00 && data[pos + 1] == 0x00)) pos += 2;
    // One byte left over, or none, means the terminator is missing.
    if (size - pos < 2) return fields;
    pos += 2;
  } else {
    while (pos < size && data[pos] != 0x00) ++pos;
    if (pos >= size) return fields;
    pos += 1;
  }
  fields.imageOffset = pos;
  return fields;
}

}  // namespace sondral
