// TempFolder: a fresh folder for one test's files, removed with everything
// in it when the test ends. Every Sondral test that writes files works in
// one.
#ifndef SONDRAL_TESTING_TEMP_FOLDER_H
#define SONDRAL_TESTING_TEMP_FOLDER_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace sondral::testing {

class TempFolder {
 public:
  // A new folder inside base: the system's temporary folder, or a folder of
  // a particular file system (a small tmpfs, a full disk).
  explicit TempFolder(const std::filesystem::path &base = std::filesystem::temp_directory_path()) {
    std::random_device random;
    path_ = base / ("sondral-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    // Read-only entries are made writable again so they can go.
    for (auto &entry : std::filesystem::recursive_directory_iterator(path_, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  const std::filesystem::path &Folder() const { return path_; }
  // The name of a file in the folder, as the 8-bit name the library takes.
  std::string File(const std::string &name) const { return (path_ / name).string(); }

  // Writes a whole file into the folder; returns its name.
  std::string Write(const std::string &name, const std::vector<uint8_t> &bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return File(name);
  }
  // The bytes of a file in the folder (none when it is missing).
  std::vector<uint8_t> Read(const std::string &name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace sondral::testing

#endif
