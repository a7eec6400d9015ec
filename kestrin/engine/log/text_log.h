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

  // Creates or overwrites the file: every line as EncodeLogLine gives it,
  // followed by CR LF, no byte-order mark; the data reaches the disk before
  // this returns. Returns the error text on failure, in the form
  // Cannot create file "<path>". <system reason>.
  // size, when given, receives the file's length on success.
  std::optional<std::u16string> SaveToFile(const std::u16string &path, uint64_t *size = nullptr) const;

  // The same into a file that does not exist yet. When one of that name
  // exists, it is left as it is, alreadyExists is set and the error text is
  // returned.
  std::optional<std::u16string> SaveToNewFile(const std::u16string &path, bool &alreadyExists) const;

  // The bytes of the whole file, as the two above write it.
  std::string FileBytes() const;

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

// One line as the run log file holds it, without its line end.
// On POSIX: each name's own bytes whatever the locale (UTF-8, and the byte
// each lone surrogate U+DC80..U+DCFF stands for, so a name that is not UTF-8
// is written as the bytes it has on disk). On Windows: the ANSI code page,
// without best-fit substitutes; what it cannot hold becomes "?". Control
// characters are written as their visible symbols, so that each line stays
// one line. A line that comes out inexact gets kInexactLineMarker in front.
std::string EncodeLogLine(const std::u16string &line);

// A line of a run log file (without its line end) as text again; exact is
// false for a line that carries kInexactLineMarker, which is taken off.
std::u16string DecodeLogLine(std::string_view bytes, bool &exact);

}  // namespace kestrin
