// Result codes of the text, comment and link operations. The same number
// means the same thing in every one of them.
#ifndef SONDRAL_ID3V2_FRAME_CONTENT_RESULT_H
#define SONDRAL_ID3V2_FRAME_CONTENT_RESULT_H

#include <cstdint>

namespace sondral {

enum FrameContentResult : uint8_t {
  kContentOk = 0,
  kContentNoMatch = 1,          // no frame matches (ID, description, language)
  kContentEmpty = 2,            // empty data, text starts past the end, or empty URL
  kContentIdRefused = 3,        // the frame ID is not one this operation accepts
  kContentNoEightBitForm = 4,   // a character above U+00FF
  kContentUnknownEncoding = 5,  // the encoding byte has no meaning
  kContentBadEncoding = 6,      // a record to write names an encoding above 3
  kContentBadLanguage = 7,      // a record to write has a language byte below 0x20
  kContentMalformed = 8,        // control character, missing BOM, truncated UTF-8
  kContentEncrypted = 9,        // the frame is encrypted
  kContentDeleted = 255,        // the frame was deleted because the new text was empty
};

}  // namespace sondral

#endif
