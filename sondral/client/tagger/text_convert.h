// The library speaks ISO-8859-1; a Linux terminal and command line speak
// UTF-8. On Windows the command line is taken in UTF-16 and turned into
// UTF-8 first, so texts are converted the same way; file names go to the
// library in the system's 8-bit code page, and printed texts are passed
// through unchanged.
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

#ifdef _WIN32
// A UTF-16 command-line argument in UTF-8.
std::string Utf16ToUtf8(const wchar_t *text);
// A file name given in UTF-8, in the system's code page as the library
// takes it; nothing when the code page lacks one of its characters.
std::optional<std::string> FileNameToAnsi(const std::string &utf8);
#endif

}  // namespace sondral_tag

#endif
