// Attached pictures: adding one from an image file and finding the image of
// a picture frame for extraction.
#ifndef SONDRAL_ID3V2_ID3V2_PICTURE_H
#define SONDRAL_ID3V2_ID3V2_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "id3v2/id3v2_tag.h"

namespace sondral {

// Appends an APIC frame holding the header for format (0..4) and the whole
// image file. False, with the tag unchanged, for a format code outside 0..4
// or a file that cannot be read whole.
bool AddAlbumPicture(Tid3v2tag &tag, const std::string &fileName, int32_t format);

struct LocatedPicture {
  bool found = false;            // a frame was there to parse
  int32_t format = 0;            // the format code of its MIME type
  const uint8_t *image = nullptr;  // into the frame's data; valid until the tag changes
  size_t size = 0;
};

// The picture of the frame at index, or of the first APIC frame for index 0.
// The frame is brought into plain form first, as for a text read. Nothing is
// found for an index out of range, a missing APIC frame, or an encrypted or
// empty frame.
LocatedPicture LocateAlbumPicture(Tid3v2tag &tag, int32_t index);

}  // namespace sondral

#endif
