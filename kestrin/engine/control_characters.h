#pragma once
// Control characters (U+0000..U+001F and U+007F) in names and paths. Linux
// allows them in file names; the target platform does not, and written raw a
// line feed or carriage return would break the line of a log or settings file
// that holds the name.

#include <string>
#include <string_view>

namespace kestrin {

inline bool IsControlCharacter(char16_t unit) { return unit < 0x20 || unit == 0x7F; }

bool ContainsControlCharacter(std::u16string_view text);

// The text with each control character replaced by its visible symbol from the
// Control Pictures block (U+2400..U+241F, U+2421 for U+007F), so "a\nb" reads
// as "a␊b" on a single line.
std::u16string ShowControlCharacters(std::u16string_view text);

}  // namespace kestrin
