// The run log file's name; log_file_name_posix.cpp and log_file_name_win32.cpp
// take the date and time in the user's formats.
#include "log_file_name.h"

#include <cwchar>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace kestrin {
namespace {

// strftime into a string; nullopt when it fails.
std::optional<std::string> Format(const std::tm &moment, const char *format) {
  // A null format makes the whole name fail, so DatedLogFileName returns an empty string.
  if (!format) return std::nullopt;
  // strftime returns 0 both for a result that does not fit and for an empty result, so an empty
  // format is answered here instead of being taken for a buffer that is too small.
  if (!*format) return std::string();
  // The buffer grows fourfold after each zero result, so the sizes tried are 64, 256, 1024, 4096,
  // 16384 and 65536. A non-empty format whose output is empty still fails after the sixth try.
  std::string buffer(64, '\0');
  for (int attempt = 0; attempt < 6; ++attempt) {
    const size_t length = std::strftime(buffer.data(), buffer.size(), format, &moment);
    // The length excludes the terminating NUL, and substr drops the unused tail of the buffer.
    if (length > 0) return buffer.substr(0, length);
    buffer.resize(buffer.size() * 4);
  }
  return std::nullopt;
}

// Text in the locale's character set -> UTF-16; nullopt on invalid bytes.
std::optional<std::u16string> DecodeLocaleText(const std::string &text) {
  std::u16string out;
  // One conversion state is used for the whole text, so a multibyte sequence is decoded in the
  // context of the bytes before it.
  std::mbstate_t state{};
  const char *at = text.data();
  size_t left = text.size();
  while (left > 0) {
    wchar_t wide = 0;
    const size_t length = std::mbrtowc(&wide, at, left, &state);
    // (size_t)-1 means an invalid sequence and (size_t)-2 means the text ends inside a character.
    // Either one fails the whole name instead of dropping bytes.
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)) return std::nullopt;
    // mbrtowc returns 0 when it decodes a NUL character, so one byte is consumed to keep the loop
    // moving.
    const size_t used = length == 0 ? 1 : length;
    const char32_t code = static_cast<char32_t>(wide);
    // Code points above the BMP become a surrogate pair. For example, 0x1F600 minus 0x10000 is
    // 0xF600, which gives 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    at += used;
    left -= used;
  }
  return out;
}

}  // namespace

// The text is taken by value and changed unit by unit. Every other unit, including each half of a
// surrogate pair, is kept as it is.
std::u16string SanitizeFileName(std::u16string text) {
  for (char16_t &unit : text) {
    switch (unit) {
      case u'*': case u'<': case u'>': case u'"': case u'\\':
      // ':' is among these, so a time such as "7:19:55" becomes "7_19_55".
      case u'/': case u':': case u'|': case u'?':
        unit = u'_';
        break;
      default:
        break;
    }
  }
  return text;
}

std::u16string DatedLogFileName(const std::u16string &prefix, const std::u16string &folder,
                                const std::tm &moment, const char *dateFormat,
                                const char *timeFormat) {
  const std::optional<std::string> date = Format(moment, dateFormat);
  const std::optional<std::string> time = Format(moment, timeFormat);
  // An empty result is how CreateDatedLogFile learns that no dated name could be made.
  if (!date || !time) return {};
  // Date and time are joined with nothing between them and decoded in one pass.
  const std::optional<std::u16string> joined = DecodeLocaleText(*date + *time);
  if (!joined) return {};
  return JoinLogFileName(prefix, folder, *joined);
}

std::u16string JoinLogFileName(const std::u16string &prefix, const std::u16string &folder,
                               const std::u16string &dateTime) {
  std::u16string result = folder;
  // A folder that already ends in a delimiter gets no second one, and an empty folder becomes just
  // the delimiter.
  if (result.empty() || !platform::IsPathDelimiter(result.back()))
    result += platform::kPathDelimiter;
  // Only the date-and-time part is sanitized, not the prefix. For example, "/logs", "Process " and
  // "2010.07.22.7:19:55" give "/logs/Process 2010.07.22.7_19_55.log".
  return result + prefix + SanitizeFileName(dateTime) + u".log";
}

std::u16string NumberedLogFileName(const std::u16string &name, int number) {
  const std::u16string extension = u".log";
  const std::string digits = std::to_string(number);
  // to_string yields only ASCII digits and '-', so widening each char gives the same text in
  // UTF-16.
  const std::u16string suffix = u" (" + std::u16string(digits.begin(), digits.end()) + u")";
  // "a.log" with number 2 becomes "a (2).log". A name without ".log" gets " (2)" at its very end.
  if (name.ends_with(extension))
    return name.substr(0, name.size() - extension.size()) + suffix + extension;
  return name + suffix;
}

}  // namespace kestrin
