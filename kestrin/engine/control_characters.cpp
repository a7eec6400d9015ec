#include "control_characters.h"

#include <algorithm>

namespace kestrin {

bool ContainsControlCharacter(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), IsControlCharacter);
}

std::u16string ShowControlCharacters(std::u16string_view text) {
  std::u16string shown(text);
  for (char16_t &unit : shown) {
    if (unit == 0x7F) unit = 0x2421;
    else if (unit < 0x20) unit = static_cast<char16_t>(0x2400 + unit);
  }
  return shown;
}

}  // namespace kestrin
