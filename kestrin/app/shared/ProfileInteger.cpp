/*
 * Parses a settings-file integer: blanks trimmed, one optional sign, then either up to eight hex
 * digits after 0x/0X, taken as a 32-bit pattern, or decimal digits checked against the int32_t
 * range.
 */
#include "ProfileInteger.h"

namespace kestrin {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

bool ParseProfileInteger(std::u16string_view text, int32_t &value) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  int64_t magnitude = 0;
  // The size above two keeps a bare "0x" out of this branch; it then fails in the decimal loop on
  // the x.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    // Up to eight hexadecimal digits; the top bit makes the value negative.
    text.remove_prefix(2);
    if (text.size() > 8) return false;
    for (char16_t c : text) {
      const int digit = HexDigit(c);
      if (digit < 0) return false;
      magnitude = magnitude * 16 + digit;
    }
    const auto bits = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    // Example: "0xFFFFFFFF" gives bits -1; "-0x80000000" is negated in unsigned arithmetic and
    // gives INT32_MIN without signed overflow.
    value = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(bits)) : bits;
    return true;
  }
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    magnitude = magnitude * 10 + (c - u'0');
    // The cap of INT32_MAX + 1 lets "-2147483648" through, and stops long digit strings before
    // int64_t could overflow; a positive value that large is refused below.
    if (magnitude > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) magnitude = -magnitude;
  if (magnitude > INT32_MAX || magnitude < INT32_MIN) return false;
  value = static_cast<int32_t>(magnitude);
  return true;
}

}  // namespace kestrin
