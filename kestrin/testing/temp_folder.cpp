/*
 * Creates a uniquely named folder under a base folder, offers helpers that make, list, test and
 * read entries in it by UTF-8 relative paths, and deletes the whole tree when the object is
 * destroyed. Windows and POSIX each supply their own path conversion, folder naming and removal,
 * and the shared members below build only on path_ and PathFrom. Every relative path is joined
 * onto path_, so all the helpers work inside the one folder.
 */
#include "temp_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include "platform/file_system.h"
#include "platform/native_names.h"

namespace kestrin::testing {

#ifdef _WIN32
// u8string yields char8_t, which is copied byte for byte into char, so the text stays UTF-8.
std::string PathText(const fs::path &path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
fs::path PathFrom(const std::string &utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

TempFolder::TempFolder(const fs::path &base) {
  std::random_device random;
  // create_directory returns false for a name that already exists, so another random name is
  // tried; after 100 collisions the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / ("kestrin-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

namespace {
// The standard library's remove_all stops at MAX_PATH; this goes through the
// "\\?\" form. Links are removed, never followed.
void RemoveWin32Tree(const std::wstring &path) {
  // A path that does not exist needs no removal.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // A real directory is emptied first, since RemoveDirectoryW removes only empty folders; a
  // directory that is a reparse point goes to the next branch and only the link itself is removed.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") RemoveWin32Tree(path + L"\\" + name);
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    RemoveDirectoryW(path.c_str());
  } else {
    // The read-only attribute is cleared first, since DeleteFileW refuses read-only files.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
  }
}
}  // namespace

// The "\\?\" prefix takes only absolute paths, hence fs::absolute first.
void RemoveTree(const fs::path &folder) { RemoveWin32Tree(L"\\\\?\\" + fs::absolute(folder).wstring()); }
#else
std::string PathText(const fs::path &path) { return path.string(); }
fs::path PathFrom(const std::string &utf8) { return fs::path(utf8); }

TempFolder::TempFolder(const fs::path &base) {
  std::string pattern = (base / "kestrin-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, which is why it gets writable pattern data, and creates
  // the folder in the same step.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

void RemoveTree(const fs::path &folder) {
  std::error_code ignored;
  // Read-only folders are made writable again so that their entries can go.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  // recursive_directory_iterator opens a directory only after it has been visited, so each
  // read-only folder gets its owner permissions before it is entered.
  for (auto entry = fs::recursive_directory_iterator(folder, ignored); entry != fs::recursive_directory_iterator();
       entry.increment(ignored)) {
    // is_directory follows links, so links are excluded to leave permissions outside the tree
    // unchanged.
    if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
      fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(folder, ignored);
}
#endif

TempFolder::~TempFolder() { RemoveTree(path_); }

std::u16string TempFolder::folder() const {
  return platform::Utf16(PathText(path_) + static_cast<char>(platform::kPathDelimiter));
}

fs::path TempFolder::MakeFile(const std::string &relative, const std::string &content) const {
  const fs::path file = path_ / PathFrom(relative);
  fs::create_directories(file.parent_path());
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete when its path is returned.
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

fs::path TempFolder::MakeFolder(const std::string &relative) const {
  const fs::path folder = path_ / PathFrom(relative);
  fs::create_directories(folder);
  return folder;
}

bool TempFolder::Exists(const std::string &relative) const {
  std::error_code ignored;
  // symlink_status does not follow links, so a link whose target is missing still counts as
  // existing.
  return fs::symlink_status(path_ / PathFrom(relative), ignored).type() != fs::file_type::not_found;
}

std::vector<std::string> TempFolder::Names(const std::string &relative) const {
  std::vector<std::string> names;
  // A missing folder makes directory_iterator throw; the results are sorted because directory
  // order is unspecified.
  for (const auto &entry : fs::directory_iterator(path_ / PathFrom(relative)))
    names.push_back(PathText(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

std::string TempFolder::Read(const std::string &relative) const {
  std::ifstream in(path_ / PathFrom(relative), std::ios::binary);
  // A missing file leaves the stream failed, so the range is empty and "" is returned.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kestrin::testing
