/*
 * Tests for C0 and C1 control characters, and a rewrite that makes them visible so a name reads on
 * one line in messages and logs.
 */
#include "control_characters.h"

#include <algorithm>

namespace kestrin {

bool ContainsControlCharacter(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), IsControlCharacter);
}

namespace {
bool IsShownControlCharacter(char16_t unit) { return IsControlCharacter(unit) || IsC1ControlCharacter(unit); }
}  // namespace

bool ContainsShownControlCharacter(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), IsShownControlCharacter);
}

std::u16string ShowControlCharacters(std::u16string_view text) {
  static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
  // Most texts have none: they are copied whole, and the rest goes unit by
  // unit from the first control character on.
  const auto first = std::find_if(text.begin(), text.end(), IsShownControlCharacter);
  // Copies everything before the first control, which is the whole text when there is none.
  std::u16string shown(text.begin(), first);
  if (first == text.end()) return shown;
  // Room for one C1 control, which grows from one unit to eight.
  shown.reserve(text.size() + 8);
  for (const char16_t unit : text.substr(static_cast<size_t>(first - text.begin()))) {
    if (unit == 0x7F) {
      shown += u'\u2421';
    } else if (unit < 0x20) {
      // For example, line feed 0x0A becomes U+240A.
      shown += static_cast<char16_t>(0x2400 + unit);
    } else if (IsC1ControlCharacter(unit)) {
      // For 0x85, unit >> 4 is 8 and unit & 0xF is 5, giving "<U+0085>".
      shown += u"<U+00";
      shown += kHexDigits[unit >> 4];
      shown += kHexDigits[unit & 0xF];
      shown += u'>';
    } else {
      shown += unit;
    }
  }
  return shown;
}

}  // namespace kestrin
