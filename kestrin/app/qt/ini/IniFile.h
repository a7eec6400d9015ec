// An INI file with the semantics of the classic profile-string service:
// reading a key gives its value or a default, sections and keys match
// without regard to letter case, and a UTF-16 file stays UTF-16. Read and
// written whole (TIniDocument) or key by key (TIniFile).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ProfileInteger.h"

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

// The whole file in memory: read once when it is made, changed by the
// writes below, and written back whole, in one step, by Save(). Reads and
// writes follow the profile-string semantics of TIniFile.
struct TIniText;

class TIniDocument {
 public:
  // Values are read whole up to this many UTF-16 code units, the longest
  // path of the system (PATH_MAX less its NUL); a longer one is cut to it.
  static constexpr size_t MaxValueLength = 4095;

  // Reads the file; a missing or unreadable file reads as empty.
  explicit TIniDocument(std::string fileName);
  const std::string &FileName() const { return FileName_; }

  // The value with blanks at both ends and one pair of enclosing quotes
  // removed, cut to MaxValueLength; `defaultValue` when the key is missing.
  std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultValue) const;
  // The value, whole, or nothing when the key is missing; `cut` tells whether
  // it was longer than MaxValueLength (and so was cut to it).
  std::optional<std::u16string> ReadValue(std::u16string_view section, std::u16string_view key,
                                          bool *cut = nullptr) const;
  // Decimal, or hexadecimal after "0x"/"0X"; anything else gives the default.
  int32_t ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const;
  // An integer, any value but 0 meaning true.
  bool ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const;
  // Whether the section holds the key (with any value, an empty one included).
  bool ValueExists(std::u16string_view section, std::u16string_view key) const;

  // Change the text in memory. A section, key or value holding a line break
  // (CR or LF) would break the file's lines and let a value be read back as
  // another key: such a write is refused with EIniFileException and the
  // text stays as it was.
  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value);
  void WriteBool(std::u16string_view section, std::u16string_view key, bool value);
  // Removes the section with all its keys.
  void EraseSection(std::u16string_view section);

  // Writes the whole text to a temporary file beside the file, which then
  // replaces it: when that fails (a full disk, a read-only folder) the file
  // stays as it was and EIniFileException is raised.
  void Save() const;
  // Whether the text was changed since it was read or saved.
  bool Modified() const { return Modified_; }

 private:
  std::string FileName_;
  std::unique_ptr<TIniText> Text_;
  bool Modified_ = false;

 public:
  ~TIniDocument();
  TIniDocument(TIniDocument &&) noexcept;
};

// Key by key: every read reads the file, every write writes it back (through
// TIniDocument::Save, so a failed write leaves the file whole).
class TIniFile {
 public:
  static constexpr size_t MaxValueLength = TIniDocument::MaxValueLength;

  explicit TIniFile(std::string fileName) : FileName_(std::move(fileName)) {}
  const std::string &FileName() const { return FileName_; }

  std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultValue) const;
  int32_t ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const;
  bool ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const;
  bool ValueExists(std::u16string_view section, std::u16string_view key) const;

  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value);
  void WriteBool(std::u16string_view section, std::u16string_view key, bool value);
  void EraseSection(std::u16string_view section);

 private:
  std::string FileName_;
};


}  // namespace kestrin
