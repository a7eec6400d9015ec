// Turning the bytes of a text field of a frame into the library's 8-bit
// (ISO-8859-1) string form. Every text, comment, link and genre read goes
// through DecodeText.
#ifndef SONDRAL_ID3V2_TEXT_DECODING_H
#define SONDRAL_ID3V2_TEXT_DECODING_H

#include <cstdint>
#include <string>

#include "frame_content_result.h"

namespace sondral {

// Text-encoding bytes as they appear at the start of a frame's data.
enum TextEncoding : uint8_t {
  kEncodingLatin1 = 0,
  kEncodingUtf16Bom = 1,
  kEncodingUtf16BE = 2,
  kEncodingUtf8 = 3,
  kEncodingUtf16LE = 9,  // outside the standard; accepted when read
};

// Decodes one text field of data[0..size) starting at start with the given
// encoding. The text stops at its terminator or at the end of the data; for
// ISO-8859-1 and UTF-8 the stopping character (NUL, CR, LF) stays the text's
// last character, for UTF-16 the terminating unit is dropped. lineBreaks lets
// CR and LF pass inside ISO-8859-1 text. consumed receives the bytes the field
// occupied from start on (byte-order mark and terminator included), so the
// caller finds the next field. Returns 0, 2, 4, 5 or 8 (FrameContentResult).
uint8_t DecodeText(const uint8_t *data, uint32_t size, uint32_t start, bool lineBreaks,
                   uint8_t encoding, std::string &text, uint32_t &consumed);

}  // namespace sondral

#endif
