#include "test_support.h"

#include "log/text_log.h"

#include <unistd.h>
#ifndef _WIN32
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace kestrin::testing {

std::string Sep(std::string relative) {
  for (char &c : relative)
    if (c == '/') c = kSep[0];
  return relative;
}

#ifdef _WIN32
std::string PathText(const fs::path &path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
fs::path PathFrom(const std::string &utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

TempFolder::TempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("kestrin-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}
#else
std::string PathText(const fs::path &path) { return path.string(); }
fs::path PathFrom(const std::string &utf8) { return fs::path(utf8); }

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "kestrin-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

TempFolder::~TempFolder() { RemoveTree(path_); }

#ifndef _WIN32
SmallDisk::SmallDisk(const fs::path &where, const std::string &size) : path_(where) {
  fs::create_directories(path_);
  if (mount("kestrin-small", path_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
    error_ = std::string("cannot mount a small tmpfs here (needs root): ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  if (error_.empty()) umount2(path_.c_str(), MNT_DETACH);
}
#endif

#ifdef _WIN32
namespace {
// The standard library's remove_all stops at MAX_PATH; this goes through the
// "\\?\" form. Links are removed, never followed.
void RemoveWin32Tree(const std::wstring &path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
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
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
  }
}
}  // namespace

void RemoveTree(const fs::path &folder) {
  RemoveWin32Tree(L"\\\\?\\" + fs::absolute(folder).wstring());
}
#else
void RemoveTree(const fs::path &folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
#endif

fs::path TempFolder::MakeFile(const std::string &relative, const std::string &content) const {
  const fs::path file = path_ / PathFrom(relative);
  fs::create_directories(file.parent_path());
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
  return fs::symlink_status(path_ / PathFrom(relative), ignored).type() != fs::file_type::not_found;
}

std::vector<std::string> TempFolder::Names(const std::string &relative) const {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(path_ / PathFrom(relative)))
    names.push_back(PathText(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadLogLines(const fs::path &path) {
  std::string bytes = ReadBytes(path);
  EXPECT_TRUE(bytes.starts_with(kLogFileStart)) << path;
  if (bytes.starts_with(kLogFileStart)) bytes.erase(0, kLogFileStart.size());
  return bytes;
}

std::vector<std::string> TreeSnapshot(const fs::path &folder) {
  std::vector<std::string> entries;
  for (const auto &entry : fs::recursive_directory_iterator(folder)) {
    std::string line = PathText(fs::relative(entry.path(), folder));
    if (entry.is_regular_file()) line += " = " + ReadBytes(entry.path());
    entries.push_back(line);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> RecordingHost::TextLinesUtf8() const {
  std::vector<std::string> lines;
  for (const auto &line : textLines) lines.push_back(Utf8(line));
  return lines;
}

}  // namespace kestrin::testing
