// The library speaks ISO-8859-1; a Linux terminal and command line speak
// UTF-8. Windows programs get and print the system's 8-bit code page, which
// is passed through unchanged.
#ifndef SONDRAL_TAGGER_TEXT_CONVERT_H
#define SONDRAL_TAGGER_TEXT_CONVERT_H

#include <optional>
#include <string>

namespace sondral_tag {

// A command-line text as ISO-8859-1; nothing when it holds a character that
// ISO-8859-1 lacks. Text that is not UTF-8 is taken byte for byte.
std::optional<std::string> ArgumentToLatin1(const std::string &argument);
// A text of the library, ready to print.
std::string Latin1ToOutput(const std::string &text);

}  // namespace sondral_tag

#endif
