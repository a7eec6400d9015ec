#include "test_support.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kestrin::testing {

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "kestrin-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path TempFolder::MakeFile(const std::string &relative, const std::string &content) const {
  const fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

fs::path TempFolder::MakeFolder(const std::string &relative) const {
  const fs::path folder = path_ / relative;
  fs::create_directories(folder);
  return folder;
}

bool TempFolder::Exists(const std::string &relative) const {
  std::error_code ignored;
  return fs::symlink_status(path_ / relative, ignored).type() != fs::file_type::not_found;
}

std::vector<std::string> TempFolder::Names(const std::string &relative) const {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(path_ / relative))
    names.push_back(entry.path().filename().string());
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
