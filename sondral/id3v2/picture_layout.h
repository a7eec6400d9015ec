// The layout of an attached-picture (APIC) frame: the header the library
// writes in front of an image, and the parse that finds the image again in
// any APIC frame laid out as the ID3v2 standard says.
#ifndef SONDRAL_ID3V2_PICTURE_LAYOUT_H
#define SONDRAL_ID3V2_PICTURE_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sondral {

// Picture format codes shared by adding and extracting.
enum PictureFormat : int32_t {
  kPictureUnknown = 0,  // when adding: JPEG
  kPictureJpeg = 1,
  kPicturePng = 2,
  kPictureBmp = 3,
  kPictureGif = 4,
};

// The bytes written in front of the image for a format code: encoding 0,
// the MIME type and its NUL, picture type 0, an empty description. No value
// for a code outside 0..4.
std::optional<std::vector<uint8_t>> PictureHeader(int32_t format);

// The format code for a MIME type (exact, case-sensitive); 0 when unknown.
int32_t PictureFormatOfMime(std::string_view mime);

struct PictureFields {
  int32_t format = kPictureUnknown;
  size_t imageOffset = 0;  // where the image starts; the frame's size when absent
};

// Parses APIC frame data: encoding byte, MIME type up to its NUL, picture
// type byte, description ended by the terminator of its encoding (one 0x00
// for ISO-8859-1 and UTF-8, an aligned 0x00 0x00 unit for UTF-16). The image
// is everything after the description. A frame cut short yields no image.
PictureFields ParsePictureFrame(const uint8_t *data, size_t size);

}  // namespace sondral

#endif
