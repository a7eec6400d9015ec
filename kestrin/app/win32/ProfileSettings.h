// The settings file through the Windows profile-string service.
//
// Reading asks the service for each key with a buffer of the longest path,
// so a folder path is read whole; a value that fills the buffer all the same
// is reported as cut. Writing goes into a temporary copy of the file beside
// it (a new file starts as UTF-16, so no folder name is altered by the ANSI
// code page), which then replaces the file in one step: a failed write
// leaves the previous file whole.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "WindowSettings.h"

// Raised when the settings cannot be written; what() is not used, the
// window shows "Unable to write to" and the file's path.
class EProfileWriteError : public std::runtime_error {
 public:
  EProfileWriteError() : std::runtime_error("Unable to write to the settings file") {}
};

class TProfileSettingsReader : public kestrin::TSettingsSource {
 public:
  explicit TProfileSettingsReader(std::wstring fileName) : FileName_(std::move(fileName)) {}
  std::optional<std::u16string> ReadValue(std::u16string_view section, std::u16string_view key, bool &cut) override;

 private:
  const std::vector<std::wstring> &KeysOf(const std::wstring &section);
  std::wstring FileName_;
  std::wstring KeysSection_;
  std::vector<std::wstring> Keys_;
};

class TProfileSettingsWriter : public kestrin::TSettingsTarget {
 public:
  // Prepares the temporary copy; throws EProfileWriteError when it cannot.
  explicit TProfileSettingsWriter(std::wstring fileName);
  // Removes the temporary copy unless Commit replaced the file with it.
  ~TProfileSettingsWriter() override;

  void WriteValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) override;
  void EraseSection(std::u16string_view section) override;
  bool ValueExists(std::u16string_view section, std::u16string_view key) override;
  // Writes the folder list in one step and replaces the file with the copy.
  void Commit();

 private:
  std::wstring FileName_, Temporary_;
  // The folder list is written as one section, in one call of the service,
  // rather than key by key.
  std::wstring FolderSection_;
  std::vector<std::pair<std::wstring, std::wstring>> FolderValues_;
  bool Committed_ = false;
};
