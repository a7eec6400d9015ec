// TempFolder: a fresh folder for one test's files, removed with everything
// in it when the test ends. Every Kestrin test that writes files works in
// one.
#ifndef KESTRIN_TESTING_TEMP_FOLDER_H
#define KESTRIN_TESTING_TEMP_FOLDER_H

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::testing {

namespace fs = std::filesystem;

// A path as UTF-8 text, and back (on Windows not through the ANSI code page).
std::string PathText(const fs::path &path);
fs::path PathFrom(const std::string &utf8);

class TempFolder {
 public:
  // A new folder inside base: the system's temporary folder, or a folder of
  // a particular file system (a small tmpfs, a full disk).
  explicit TempFolder(const fs::path &base = fs::temp_directory_path());
  ~TempFolder();
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  const fs::path &path() const { return path_; }
  // The folder as the engine sees it: UTF-16, ending with the path delimiter.
  std::u16string folder() const;
  // Creates a file (parents included) at a relative path (UTF-8, with '/');
  // returns its path.
  fs::path MakeFile(const std::string &relative, const std::string &content = {}) const;
  fs::path MakeFolder(const std::string &relative) const;
  // Whether anything (a link too) stands at a relative path.
  bool Exists(const std::string &relative) const;
  // Names in one folder (relative), sorted, without "." and "..".
  std::vector<std::string> Names(const std::string &relative = {}) const;
  // The bytes of a file in the folder (none when it is missing).
  std::string Read(const std::string &relative) const;

 private:
  fs::path path_;
};

// Removes a folder and everything in it, read-only entries included, also
// past 260 characters on Windows. Errors are ignored.
void RemoveTree(const fs::path &folder);

}  // namespace kestrin::testing

#endif
