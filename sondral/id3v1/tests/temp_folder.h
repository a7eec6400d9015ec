// A fresh folder for one test's files, removed with everything in it.
#ifndef SONDRAL_ID3V1_TESTS_TEMP_FOLDER_H
#define SONDRAL_ID3V1_TESTS_TEMP_FOLDER_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace sondral::test_files {

using Bytes = std::vector<unsigned char>;

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("sondral-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    // Read-only files are made writable again so they can go.
    for (auto &entry : std::filesystem::recursive_directory_iterator(path_, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  // The 8-bit name the library takes.
  std::string Path(const std::string &name) const { return (path_ / name).string(); }
  const std::filesystem::path &Folder() const { return path_; }

  std::string Write(const std::string &name, const Bytes &bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }

  Bytes Read(const std::string &name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

// n bytes of made-up audio: a repeating pattern that no tag marker contains.
inline Bytes Audio(size_t n) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(0x80 + i % 61);
  return bytes;
}

inline Bytes Concat(Bytes first, const Bytes &second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

}  // namespace sondral::test_files

#endif
