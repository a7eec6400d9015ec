#include "test_support.h"

#include <unistd.h>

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

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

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

std::vector<std::string> RecordingHost::TextLinesUtf8() const {
  std::vector<std::string> lines;
  for (const auto &line : textLines) lines.push_back(Utf8(line));
  return lines;
}

}  // namespace kestrin::testing
