// The ID3v2 genre name table and the resolution of numeric genre references
// such as "(13)" or "13" in a TCON text.
#ifndef SONDRAL_ID3V2_GENRE_H
#define SONDRAL_ID3V2_GENRE_H

#include <cstdint>
#include <string>
#include <string_view>

namespace sondral {

// Replaces text with the table's name for number when the table has a row for
// it (0..125 and 255); otherwise leaves text as it is.
void GenreName(int32_t number, std::string &text);

// Converts text, read up to its first NUL, to a signed 32-bit number: leading
// blanks, one sign, then decimal digits or, after "$", "x", "X" or "0x",
// hexadecimal ones. Anything else, no digits, or a value outside 32 bits fails.
bool TextToInt32(std::string_view text, int32_t &number);

// The genre as ID3v2_GetGenre shows it: the text up to its first NUL, where a
// single numeric reference that the table knows is replaced by its name; any
// other text comes back unchanged.
std::string ResolveGenreText(std::string text);

}  // namespace sondral

#endif
