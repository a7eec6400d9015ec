#pragma once
// Control characters in names and paths. Linux allows them in file names;
// the target platform does not allow C0 controls, and written raw a line
// feed, a carriage return or a next line (U+0085, a line break to Unicode
// readers) would break the line of a log or settings file that holds the
// name.

#include <string>
#include <string_view>

namespace kestrin {

// The C0 controls U+0000..U+001F and U+007F.
inline bool IsControlCharacter(char16_t unit) { return unit < 0x20 || unit == 0x7F; }
// The C1 controls U+0080..U+009F (what %80..%9F decode to).
inline bool IsC1ControlCharacter(char16_t unit) { return unit >= 0x80 && unit <= 0x9F; }

// True when the text holds a C0 control (IsControlCharacter).
bool ContainsControlCharacter(std::u16string_view text);
// True when ShowControlCharacters would change the text: it holds a C0 or a
// C1 control.
bool ContainsShownControlCharacter(std::u16string_view text);

// The text with each control character, C0 or C1, made visible, so that it
// reads on a single line: C0 controls as their symbols from the Control
// Pictures block (U+2400..U+241F, U+2421 for U+007F), so "a\nb" reads as
// "a␊b"; C1 controls, which have no such symbols, as "<U+0085>".
std::u16string ShowControlCharacters(std::u16string_view text);

}  // namespace kestrin
