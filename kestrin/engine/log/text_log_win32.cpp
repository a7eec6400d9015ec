// The encoding of a run log line on Windows: UTF-8 (the file starts with its
// byte-order mark); older logs, without the mark, in the ANSI code page.
#include <windows.h>

#include "control_characters.h"
#include "platform/win32_paths.h"
#include "text_log.h"

namespace kestrin {
namespace {

// UTF-16 -> UTF-8. A lone surrogate, which UTF-8 cannot hold, becomes U+FFFD.
std::string ToUtf8(const std::wstring &wide) {
  if (wide.empty()) return {};
  const int units = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string(wide.size(), '?');
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data(), length, nullptr, nullptr);
  return out;
}

// codePage's bytes -> UTF-16: CP_UTF8 for the logs this program writes,
// CP_ACP for those of older versions.
std::wstring FromCodePage(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int count = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), count, nullptr, 0);
  if (length <= 0) return std::wstring(bytes.size(), L'?');
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), count, out.data(), length);
  return out;
}

}  // namespace

// A line is exact when it reads back as the same text: no lone surrogate,
// and no control character to show otherwise.
std::string EncodeLogLine(const std::u16string &line) {
  const std::u16string visible = ShowControlCharacters(line);
  const std::wstring shown = platform::Wide(visible);
  std::string bytes = ToUtf8(shown);
  if (visible == line && FromCodePage(CP_UTF8, bytes) == shown) return bytes;
  return ToUtf8(platform::Wide(kInexactLineMarker)) + bytes;
}

// An older log's "?" for what its code page could not hold stays "?": such a
// line carries the inexact marker, and nothing acts on it.
std::u16string DecodeLogLineText(std::string_view bytes, bool utf8) {
  return platform::FromWide(FromCodePage(utf8 ? CP_UTF8 : CP_ACP, bytes));
}

}  // namespace kestrin
