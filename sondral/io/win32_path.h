// File names on Windows: the library takes 8-bit names in the ANSI code
// page, and opens files with the wide calls so that no length limit of the
// ANSI calls applies.
#ifndef SONDRAL_IO_WIN32_PATH_H
#define SONDRAL_IO_WIN32_PATH_H

#ifdef _WIN32

#include <string>

namespace sondral {

// The name in UTF-16, converted from the ANSI code page; a full name of
// MAX_PATH characters or more gets the "\\?\" form (of its full path, with
// "\\?\UNC\" for a share), which the wide calls take at any length. Names
// already in the "\\?\" or "\\.\" form are kept as they are. Empty when the
// name holds bytes the code page does not define.
std::wstring WidePath(const std::string &name);

}  // namespace sondral

#endif

#endif
