// An INI file read and written key by key with the semantics of the classic
// profile-string service: reading a key gives its value or a default, every
// write goes straight to the file (nothing is cached), sections and keys
// match without regard to letter case, and a UTF-16 file stays UTF-16.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrin {

// Raised by every write that the file system refuses, and by a write whose
// text would break the file's lines.
class EIniFileException : public std::runtime_error {
 public:
  explicit EIniFileException(const std::string &fileName);
  const std::string &FileName() const { return FileName_; }

 private:
  std::string FileName_;
};

class TIniFile {
 public:
  // The longest value a read returns, in UTF-16 code units.
  static constexpr size_t MaxValueLength = 2047;

  explicit TIniFile(std::string fileName) : FileName_(std::move(fileName)) {}
  const std::string &FileName() const { return FileName_; }

  // The value with blanks at both ends and one pair of enclosing quotes
  // removed, cut to MaxValueLength; `defaultValue` when the key is missing.
  std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultValue) const;
  // Decimal, or hexadecimal after "0x"/"0X"; anything else gives the default.
  int32_t ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const;
  // An integer, any value but 0 meaning true.
  bool ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const;
  // Whether the section holds the key (with any value, an empty one included).
  bool ValueExists(std::u16string_view section, std::u16string_view key) const;

  // A section, key or value holding a line break (CR or LF) would break the
  // file's lines and let a value be read back as another key: such a write is
  // refused with EIniFileException and the file stays as it was.
  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value);
  void WriteBool(std::u16string_view section, std::u16string_view key, bool value);
  // Removes the section with all its keys.
  void EraseSection(std::u16string_view section);

 private:
  std::string FileName_;
};

// The integer reading of ReadInteger, exposed for its callers' own values.
bool ParseProfileInteger(std::u16string_view text, int32_t &value);

}  // namespace kestrin
