#pragma once
// The name of a run log file: prefix, date and time, ".log".

#include <ctime>
#include <string>

namespace kestrin {

// What the names of run log files start with: a run's (and an undo or redo
// made in the window), and kestrin-cli --undo's or Undo All's.
inline constexpr char16_t kRunLogFilePrefix[] = u"Process ";
inline constexpr char16_t kUndoLogFilePrefix[] = u"Undo ";

// The text with "*", "<", ">", '"', "\", "/", ":", "|" and "?" replaced by "_".
std::u16string SanitizeFileName(std::u16string text);

// folder (with the path delimiter added if missing) + prefix + the current date in the
// locale's short date format and the time in its long time format, joined with
// nothing between them and sanitized, + ".log". Empty if formatting fails.
std::u16string DatedLogFileName(const std::u16string &prefix, const std::u16string &folder);

// The name of another run's log file of the same moment: " (number)" before
// the name's ".log", as in "Process 2010.07.22.7_19_55 (2).log".
std::u16string NumberedLogFileName(const std::u16string &name, int number);

// The same for a given moment and strftime formats.
std::u16string DatedLogFileName(const std::u16string &prefix, const std::u16string &folder,
                                const std::tm &moment, const char *dateFormat,
                                const char *timeFormat);

#ifdef _WIN32
// The same for a given moment and Windows date and time pictures
// ("yyyy.MM.dd.", "H:mm:ss"); a null picture is the user's own short date or
// long time format, as DatedLogFileName(prefix, folder) uses them.
std::u16string DatedLogFileName(const std::u16string &prefix, const std::u16string &folder,
                                const std::tm &moment, const char16_t *datePicture,
                                const char16_t *timePicture);
#endif

// folder (with the path delimiter added if missing) + prefix + the sanitized
// date and time text + ".log".
std::u16string JoinLogFileName(const std::u16string &prefix, const std::u16string &folder,
                               const std::u16string &dateTime);

}  // namespace kestrin
