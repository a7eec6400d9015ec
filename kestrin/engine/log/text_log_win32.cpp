// The encoding of a run log line on Windows: the ANSI code page.
#include <windows.h>

#include "control_characters.h"
#include "platform/win32_paths.h"
#include "text_log.h"

namespace kestrin {
namespace {

// UTF-16 -> the ANSI code page. No best-fit substitutes ("o" for U+0151 would
// name another file): what the code page cannot hold becomes its default
// character. Code pages that refuse the flag convert without it.
std::string ToAnsi(const std::wstring &wide) {
  if (wide.empty()) return {};
  const int units = static_cast<int>(wide.size());
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (length <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    length = WideCharToMultiByte(CP_ACP, flags, wide.data(), units, nullptr, 0, nullptr, nullptr);
  }
  if (length <= 0) return std::string(wide.size(), '?');
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), units, out.data(), length, nullptr, nullptr);
  return out;
}

std::wstring FromAnsi(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int count = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), count, nullptr, 0);
  if (length <= 0) return std::wstring(bytes.size(), L'?');
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), count, out.data(), length);
  return out;
}

}  // namespace

// A line is exact when it reads back as the same text: the code page held
// every character, and there was no control character to show otherwise.
std::string EncodeLogLine(const std::u16string &line) {
  const std::u16string visible = ShowControlCharacters(line);
  const std::wstring shown = platform::Wide(visible);
  std::string bytes = ToAnsi(shown);
  if (visible == line && FromAnsi(bytes) == shown) return bytes;
  return ToAnsi(platform::Wide(kInexactLineMarker)) + bytes;
}

std::u16string DecodeLogLineText(std::string_view bytes) { return platform::FromWide(FromAnsi(bytes)); }

}  // namespace kestrin
