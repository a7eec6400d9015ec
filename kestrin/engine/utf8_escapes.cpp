#include "utf8_escapes.h"

namespace kestrin {
namespace {

constexpr size_t kEscapeLength = 3;  // '%' and two hexadecimal digits

int HexValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  return -1;
}

// The byte an escape at `at` stands for, or -1 if there is no full escape.
int EscapedByte(std::u16string_view name, size_t at) {
  if (at + kEscapeLength > name.size() || name[at] != u'%') return -1;
  const int high = HexValue(name[at + 1]);
  const int low = HexValue(name[at + 2]);
  if (high < 0 || low < 0) return -1;
  return high * 16 + low;
}

}  // namespace

size_t DecodeUtf8EscapeRun(std::u16string_view name, size_t at, std::u16string &out) {
  const int lead = EscapedByte(name, at);
  size_t length;
  char32_t code;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; minimum = 0x80; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; minimum = 0x800; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; minimum = 0x10000; }
  else return 0;  // no escape, ASCII, a continuation byte, or a lead byte that is never valid

  for (size_t k = 1; k < length; ++k) {
    const int next = EscapedByte(name, at + k * kEscapeLength);
    if (next < 0x80 || next > 0xBF) return 0;  // cut short, or not a continuation byte
    code = (code << 6) | static_cast<char32_t>(next & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF) return 0;  // overlong, or beyond Unicode
  if (code >= 0xD800 && code <= 0xDFFF) return 0;   // surrogates are not characters

  if (code >= 0x10000) {
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  } else {
    out += static_cast<char16_t>(code);
  }
  return length * kEscapeLength;
}

}  // namespace kestrin
