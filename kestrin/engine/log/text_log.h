#pragma once
// The plain text log of a run: lines in memory, saved as the run log file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class TextLog {
 public:
  void Clear() { lines_.clear(); }
  void Add(std::u16string line) { lines_.push_back(std::move(line)); }
  const std::vector<std::u16string> &Lines() const { return lines_; }

  // Creates or overwrites the file: kLogFileStart, then every line as
  // EncodeLogLine gives it, followed by CR LF; the data reaches the disk
  // before this returns. Returns the error text on failure, in the form
  // Cannot create file "<path>". <system reason>.
  // size, when given, receives the file's length on success.
  std::optional<std::u16string> SaveToFile(const std::u16string &path, uint64_t *size = nullptr) const;

  // The same into a file that does not exist yet. When one of that name
  // exists, it is left as it is, alreadyExists is set and the error text is
  // returned.
  std::optional<std::u16string> SaveToNewFile(const std::u16string &path, bool &alreadyExists) const;

  // The bytes of the whole file, as the two above write it.
  std::string FileBytes() const;
  // The same without kLogFileStart: the lines, for a file that has its start.
  std::string LineBytes() const;

 private:
  std::optional<std::u16string> Save(const std::u16string &path, bool mustBeNew, bool &alreadyExists,
                                     uint64_t *size) const;

  std::vector<std::u16string> lines_;
};

// Put in front of a line of a run log file that does not hold its text
// exactly: a character the file's character set cannot hold was written as
// "?", or a control character as its visible symbol. Such a line may not name
// the files it speaks of, so nothing that reads a run log back acts on it.
// A line of the log itself never starts so ("Found: ", "Renamed: ",
// "Error renaming: " or the invalid-escape message).
inline constexpr char16_t kInexactLineMarker[] = u"Inexact: ";

// What every run log file this program writes starts with. On Windows the
// UTF-8 byte-order mark, which tells Notepad and every current editor (and
// the reader here) that the file is UTF-8 rather than in the ANSI code page
// of older logs; on POSIX nothing, as the files hold each name's own bytes.
#ifdef _WIN32
inline constexpr std::string_view kLogFileStart = "\xEF\xBB\xBF";
#else
inline constexpr std::string_view kLogFileStart = "";
#endif
// The UTF-8 byte-order mark, which a log read anywhere may start with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One line as the run log file holds it, without its line end.
// On POSIX: each name's own bytes whatever the locale (UTF-8, and the byte
// each lone surrogate U+DC80..U+DCFF stands for, so a name that is not UTF-8
// is written as the bytes it has on disk). On Windows: UTF-8, which holds
// every name; only a lone surrogate, which UTF-8 cannot hold, becomes U+FFFD.
// Control characters are written as their visible symbols, so that each line
// stays one line. A line that comes out inexact gets kInexactLineMarker in
// front.
std::string EncodeLogLine(const std::u16string &line);
// The same line followed by its line end (CR LF), added to bytes.
void AppendLogLine(std::string &bytes, const std::u16string &line);

// A line of a run log file (without its line end) as text again; exact is
// false for a line that carries kInexactLineMarker, which is taken off.
// utf8: the file started with the UTF-8 byte-order mark. Without it, a
// Windows log is read in the ANSI code page, as older programs wrote it.
std::u16string DecodeLogLine(std::string_view bytes, bool &exact, bool utf8 = false);

}  // namespace kestrin
