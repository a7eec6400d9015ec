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
  // page's default character). Returns the error text on failure, in the form
  // Cannot create file "<path>". <system reason>.
  std::optional<std::u16string> SaveToFile(const std::u16string &path) const;

 private:
  std::vector<std::u16string> lines_;
};

// One line in the locale's character set (no line end). Lone surrogates
// U+DC80..U+DCFF, which stand for bytes of a file name that were not UTF-8,
// are written as those bytes again. On Windows: the ANSI code page.
std::string EncodeForLocale(const std::u16string &line);

}  // namespace kestrin
