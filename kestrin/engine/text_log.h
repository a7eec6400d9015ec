#pragma once
// The plain text log of a run: lines in memory, saved as the run log file.

#include <optional>
#include <string>
#include <vector>

namespace kestrin {

class TextLog {
 public:
  void Clear() { lines_.clear(); }
  void Add(std::u16string line) { lines_.push_back(std::move(line)); }
  const std::vector<std::u16string> &Lines() const { return lines_; }

  // Creates or overwrites the file: every line followed by CR LF, in the
  // locale's character set (on Windows the ANSI code page), no byte-order
  // mark; a character the character set cannot hold becomes "?" (the code
  // page's default character), and a control character is written as its
  // visible symbol, so that every line of the log stays one line of the file.
  // Returns the error text on failure, in the form
  // Cannot create file "<path>". <system reason>.
  std::optional<std::u16string> SaveToFile(const std::u16string &path) const;

  // The same into a file that does not exist yet. When one of that name
  // exists, it is left as it is, alreadyExists is set and the error text is
  // returned.
  std::optional<std::u16string> SaveToNewFile(const std::u16string &path, bool &alreadyExists) const;

 private:
  std::optional<std::u16string> Save(const std::u16string &path, bool mustBeNew, bool &alreadyExists) const;

  std::vector<std::u16string> lines_;
};

// One line in the locale's character set (no line end). Lone surrogates
// U+DC80..U+DCFF, which stand for bytes of a file name that were not UTF-8,
// are written as those bytes again. On Windows: the ANSI code page.
std::string EncodeForLocale(const std::u16string &line);

}  // namespace kestrin
