// The run log file's name on Windows: the user's short date and long time
// formats, as the Windows date and time formatting gives them.
#include <windows.h>

#include <optional>

#include "log_file_name.h"
#include "platform/win32_paths.h"

namespace kestrin {
namespace {

using FormatFunction = int(WINAPI *)(LCID, DWORD, const SYSTEMTIME *, LPCWSTR, LPWSTR, int);

// One GetDateFormatW/GetTimeFormatW call into a string; nullopt on failure.
std::optional<std::u16string> Format(FormatFunction format, DWORD flags, const SYSTEMTIME &moment,
                                     const char16_t *picture) {
  // The wide picture is kept in a local for the whole function, so the pointer passed to both
  // calls stays valid.
  const std::wstring pictureText = picture ? platform::Wide(picture) : std::wstring();
  // A null picture is passed on as null, and the API then uses the user's own format for the date
  // or time.
  const wchar_t *pictureArgument = picture ? pictureText.c_str() : nullptr;
  // The first call, with no buffer and a size of 0, returns the length needed including the
  // terminating NUL.
  const int length = format(LOCALE_USER_DEFAULT, flags, &moment, pictureArgument, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring text(static_cast<size_t>(length), L'\0');
  if (format(LOCALE_USER_DEFAULT, flags, &moment, pictureArgument, text.data(), length) <= 0)
    return std::nullopt;
  // The second call wrote the same length including the NUL, which is dropped here.
  text.resize(static_cast<size_t>(length - 1));  // without the terminating NUL
  return platform::FromWide(text);
}

// tm counts years from 1900 and months from 0, so tm_year 110 and tm_mon 6 become 2010 and 7.
// Milliseconds stay 0.
SYSTEMTIME ToSystemTime(const std::tm &moment) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(moment.tm_year + 1900);
  time.wMonth = static_cast<WORD>(moment.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(moment.tm_wday);
  time.wDay = static_cast<WORD>(moment.tm_mday);
  time.wHour = static_cast<WORD>(moment.tm_hour);
  time.wMinute = static_cast<WORD>(moment.tm_min);
  time.wSecond = static_cast<WORD>(moment.tm_sec);
  return time;
}

std::u16string DatedName(const std::u16string &prefix, const std::u16string &folder,
                         const SYSTEMTIME &moment, const char16_t *datePicture,
                         const char16_t *timePicture) {
  const std::optional<std::u16string> date =
      Format(&GetDateFormatW, datePicture ? 0 : DATE_SHORTDATE, moment, datePicture);
  // With flags 0 and no picture, the user's default time format is used.
  const std::optional<std::u16string> time = Format(&GetTimeFormatW, 0, moment, timePicture);
  if (!date || !time) return {};
  // The time's ':' separators are replaced by JoinLogFileName's sanitizing.
  return JoinLogFileName(prefix, folder, *date + *time);
}

}  // namespace

std::u16string DatedLogFileName(const std::u16string &prefix, const std::u16string &folder,
                                const std::tm &moment, const char16_t *datePicture,
                                const char16_t *timePicture) {
  return DatedName(prefix, folder, ToSystemTime(moment), datePicture, timePicture);
}

std::u16string DatedLogFileName(const std::u16string &prefix, const std::u16string &folder) {
  SYSTEMTIME now;
  // GetLocalTime already fills a SYSTEMTIME in local time, so no tm conversion is needed here.
  GetLocalTime(&now);
  return DatedName(prefix, folder, now, nullptr, nullptr);
}

}  // namespace kestrin
