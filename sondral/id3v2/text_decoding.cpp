/*
 * Decodes one frame text field into 8-bit characters. DecodeText resets its outputs, rejects a
 * start at or past the end, and dispatches on the encoding byte. Each decoder appends as it walks
 * and sets consumed to the bytes walked from start. A disallowed control character clears the
 * text, while a character with no 8-bit form returns what was decoded so far.
 */
#include "text_decoding.h"

namespace sondral {
namespace {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;

uint8_t DecodeLatin1(const uint8_t *data, uint32_t size, uint32_t start, bool lineBreaks,
                     std::string &text, uint32_t &consumed) {
  uint32_t i = start;
  for (;;) {
    // The byte is pushed before it is tested, so a stopping NUL, CR or LF stays the text's last
    // character. Because DecodeText ensures start < size, at least one byte is read.
    uint8_t b = data[i++];
    text.push_back(static_cast<char>(b));
    if (i >= size) break;
    if (b >= 0x20 || (lineBreaks && (b == kCR || b == kLF))) continue;
    break;
  }
  consumed = i - start;
  auto last = static_cast<uint8_t>(text.back());
  // Without lineBreaks, every earlier byte is 0x20 or more, so checking the last one suffices.
  // With lineBreaks, any control byte ends the text without failing: 'A' 0x07 'B' gives "A\a" with
  // consumed 2.
  if (!lineBreaks && last < 0x20 && last != 0 && last != kCR && last != kLF) {
    text.clear();
    return kContentMalformed;
  }
  return kContentOk;
}

uint8_t DecodeUtf16(const uint8_t *data, uint32_t size, uint32_t start, uint8_t encoding,
                    std::string &text, uint32_t &consumed) {
  uint32_t i = start;
  bool bigEndian = encoding == kEncodingUtf16BE;
  if (encoding == kEncodingUtf16Bom) {
    // Fewer than two bytes cannot hold the mark, and consumed stays 0.
    if (size - start < 2) return kContentMalformed;
    if (data[i] == 0xFF && data[i + 1] == 0xFE) {
      bigEndian = false;
    } else if (data[i] == 0xFE && data[i + 1] == 0xFF) {
      bigEndian = true;
    } else {
      return kContentMalformed;
    }
    i += 2;
  }
  // A single trailing byte is neither read nor counted.
  while (size - i >= 2) {
    uint8_t high = bigEndian ? data[i] : data[i + 1];
    uint8_t low = bigEndian ? data[i + 1] : data[i];
    i += 2;
    if (high != 0) {
      consumed = i - start;
      return kContentNoEightBitForm;
    }
    // The NUL unit is already counted in consumed through i but is never added to the text.
    // Control units fail even when the caller allowed line breaks.
    if (low == 0) break;
    if (low < 0x20) {
      consumed = i - start;
      text.clear();
      return kContentMalformed;
    }
    text.push_back(static_cast<char>(low));
  }
  consumed = i - start;
  return kContentOk;
}

uint8_t DecodeUtf8(const uint8_t *data, uint32_t size, uint32_t start, std::string &text,
                   uint32_t &consumed) {
  uint32_t i = start;
  while (i < size) {
    uint8_t b = data[i];
    uint8_t c;
    if (b < 0x80) {
      c = b;
      i += 1;
    } else if (b <= 0xBF) {
      // A continuation byte without its lead byte keeps its payload bits.
      c = b & 0x3F;
      i += 1;
    } else if (b <= 0xC3) {
      if (size - i < 2) {
        consumed = i - start;
        return kContentMalformed;
      }
      c = static_cast<uint8_t>(((b & 0x03) << 6) | (data[i + 1] & 0x3F));
      i += 2;
    } else {
      // A lead byte of 0xC4 or more starts a character above U+00FF.
      consumed = i - start;
      return kContentNoEightBitForm;
    }
    text.push_back(static_cast<char>(c));
    // NUL ends the text and stays in it. Any other control character fails, CR and LF included.
    if (c < 0x20) {
      consumed = i - start;
      if (c != 0) {
        text.clear();
        return kContentMalformed;
      }
      return kContentOk;
    }
  }
  consumed = i - start;
  return kContentOk;
}

}  // namespace

uint8_t DecodeText(const uint8_t *data, uint32_t size, uint32_t start, bool lineBreaks,
                   uint8_t encoding, std::string &text, uint32_t &consumed) {
  text.clear();
  consumed = 0;
  if (start >= size) return kContentEmpty;
  switch (encoding) {
    case kEncodingLatin1:
      return DecodeLatin1(data, size, start, lineBreaks, text, consumed);
    case kEncodingUtf16Bom:
    case kEncodingUtf16BE:
    case kEncodingUtf16LE:
      return DecodeUtf16(data, size, start, encoding, text, consumed);
    case kEncodingUtf8:
      return DecodeUtf8(data, size, start, text, consumed);
    default:
      return kContentUnknownEncoding;
  }
}

}  // namespace sondral
