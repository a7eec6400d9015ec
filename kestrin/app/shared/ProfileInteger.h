// Integers of the settings file as the program reads them: decimal, or
// hexadecimal after "0x"/"0X"; anything else is not an integer.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrin {

// True and the value when the text (blanks at both ends ignored) is such an
// integer in the 32-bit range.
bool ParseProfileInteger(std::u16string_view text, int32_t &value);

}  // namespace kestrin
