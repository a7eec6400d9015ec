/*
 * Converts texts between the UTF-8 of the command line, the ISO-8859-1 of the library and, on
 * Windows, UTF-16 and the system code page. ArgumentToLatin1 decodes one character at a time with
 * DecodeUtf8. Latin1ToOutput is a UTF-8 encoder on other systems and a pass-through on Windows,
 * where Utf16ToUtf8 and FileNameToAnsi convert through Win32 calls.
 */
#include "text_convert.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace sondral_tag {

namespace {

// Decodes one UTF-8 sequence at text[i]; false when it is not valid UTF-8.
bool DecodeUtf8(const std::string &text, size_t &i, char32_t &code) {
  auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  unsigned char lead = byte(i);
  size_t extra;
  if (lead < 0x80) extra = 0;
  else if ((lead & 0xE0) == 0xC0) extra = 1;
  else if ((lead & 0xF0) == 0xE0) extra = 2;
  else if ((lead & 0xF8) == 0xF0) extra = 3;
  else return false;
  // Needs all the continuation bytes after the lead, so a sequence cut off by the end of the text
  // is invalid.
  if (text.size() - i <= extra) return false;
  // The lead keeps 7, 5, 4 or 3 payload bits for 0 to 3 continuation bytes. For "é" (C3 A9), 0xC3
  // & 0x1F gives 3, then (3 << 6) | 0x29 gives 0xE9.
  code = extra == 0 ? lead : lead & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) return false;
    code = (code << 6) | (next & 0x3F);
  }
  static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, such as C0 80 for 0, and values beyond the Unicode range.
  if (code < kSmallest[extra] || code > 0x10FFFF) return false;
  i += extra + 1;
  return true;
}

}  // namespace

std::optional<std::string> ArgumentToLatin1(const std::string &argument) {
  std::string latin1;
  size_t i = 0;
  while (i < argument.size()) {
    char32_t code = 0;
    // One invalid sequence anywhere makes the whole argument pass through unchanged, including the
    // parts already decoded.
    if (!DecodeUtf8(argument, i, code)) return argument;  // not UTF-8: bytes as they are
    if (code > 0xFF) return std::nullopt;
    latin1 += static_cast<char>(code);
  }
  return latin1;
}

#ifdef _WIN32

std::string Latin1ToOutput(const std::string &text) {
  return text;
}

std::string Utf16ToUtf8(const wchar_t *text) {
  // Passing -1 counts the terminating NUL, so a length of 1 is the empty text and 0 a failure; the
  // extra byte is trimmed after the conversion.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::string();
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(length) - 1);
  return utf8;
}

std::optional<std::string> FileNameToAnsi(const std::string &utf8) {
  if (utf8.empty()) return utf8;
  const int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), wideLength);
  BOOL defaultUsed = FALSE;
  // WC_NO_BEST_FIT_CHARS together with defaultUsed makes any character the code page lacks fail,
  // rather than becoming a look-alike or a default character.
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0,
                                         nullptr, &defaultUsed);
  if (length <= 0 || defaultUsed) return std::nullopt;
  std::string ansi(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, ansi.data(), length, nullptr,
                      &defaultUsed);
  if (defaultUsed) return std::nullopt;
  return ansi;
}

#else

std::string Latin1ToOutput(const std::string &text) {
  std::string utf8;
  for (unsigned char c : text) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      // Each byte above 0x7F becomes two bytes: 0xE9 gives 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

#endif

}  // namespace sondral_tag
