#pragma once
// Paths as the wide Win32 calls take them. Windows only.
#ifdef _WIN32

#include <string>
#include <string_view>

namespace kestrin::platform {

// Paths at least this long get the "\\?\" form: the plain Win32 calls stop
// at MAX_PATH (260), folder creation already at 248 (room for an 8.3 name).
inline constexpr size_t kLongPathFrom = 248;

// The path for a wide Win32 call. A path whose full form is shorter is
// passed as it is, so Windows treats it as it treats any path ('/' as '\',
// "." and ".." resolved, trailing dots and blanks dropped). A longer one is
// made full in that same way and gets the "\\?\" (or "\\?\UNC\") prefix,
// which lifts the limit of MAX_PATH characters. A path that already has such
// a prefix stays as it is.
std::wstring ToWin32Path(std::u16string_view path);

// True for a name that Windows never allows: empty, "." or "..", holding
// < > : " / \ | ? * or a code unit below U+0020, ending in a blank or a
// dot, or a reserved device name (CON, NUL.txt, com1, ...). Windows cuts
// trailing blanks and dots off the last part of a path, so such a name would
// land on disk as another one ("dir " as "dir"), and a walk that went on
// under the name it asked for would miss the folder.
bool IsRefusedWindowsName(std::u16string_view name);

// Between the engine's UTF-16 and the wide strings of Win32 (both UTF-16).
inline std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string FromWide(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

}  // namespace kestrin::platform

#endif  // _WIN32
