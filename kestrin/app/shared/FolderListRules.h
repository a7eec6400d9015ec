// The rules of the folder list, the same in every view of the window: which
// paths may be listed, what the user is told about one that may not, and
// which path the shell is asked for a folder's icon.
#pragma once

#include <string>
#include <string_view>

namespace kestrin {

// Why a path cannot be a line of the folder list.
enum class TFolderPathFault {
  None,
  NotAFullPath,      // empty or relative: a run would walk the wrong folder
  ControlCharacter,  // U+0000..U+001F or U+007F: the settings file keeps one path per line
  TooLong,           // longer than the longest path of the system, or cut when read
};

// The longest folder path the list takes: PATH_MAX less its NUL on Linux
// (in bytes of the file-system name), the "\\?\" limit on Windows (in
// UTF-16 code units).
#ifdef _WIN32
inline constexpr size_t kLongestFolderPath = 32766;
#else
inline constexpr size_t kLongestFolderPath = 4095;
#endif

TFolderPathFault FolderPathFault(std::u16string_view path);

// The message of the error box for a path the list refuses, for example
// The folder "C:\Music" cannot be added: it is not a full path.
// Control characters are shown as visible symbols, and an overlong path is
// shown by its start.
std::u16string FolderRefusedMessage(std::u16string_view path, TFolderPathFault fault);

// The path the shell is asked for the folder's icon: the folder without its
// trailing delimiter, unless it is a root ("/", "C:\") that needs it.
std::u16string IconQueryPath(std::u16string_view path);

// The folder of a name the picker returned: up to and including its last
// path delimiter, or empty when it has none.
std::u16string FolderPartOf(std::u16string_view name);

// A path as the folder list keeps it: ending with the path delimiter.
std::u16string WithTrailingDelimiter(std::u16string_view path);

}  // namespace kestrin
