/*
 * Helpers shared by the engine tests. They rewrite '/'-written relative paths with the system
 * delimiter and, outside Windows, mount a size-limited tmpfs for disk-full cases. They also read
 * files and run logs as raw bytes, snapshot a tree for byte-exact comparison, and turn the
 * recording host's UTF-16 text lines into UTF-8.
 */
#include "test_support.h"

#include "log/text_log.h"

#include <unistd.h>
#ifndef _WIN32
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kestrin::testing {

std::string Sep(std::string relative) {
  for (char &c : relative)
    if (c == '/') c = kSep[0];
  return relative;
}


#ifndef _WIN32
SmallDisk::SmallDisk(const fs::path &where, const std::string &size) : path_(where) {
  fs::create_directories(path_);
  // mount needs root. On failure error_ is left non-empty, with errno read right after the call,
  // and callers check error() before using the disk.
  if (mount("kestrin-small", path_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
    error_ = std::string("cannot mount a small tmpfs here (needs root): ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  // The disk is unmounted only if the mount succeeded. MNT_DETACH detaches it even while files
  // inside are still open.
  if (error_.empty()) umount2(path_.c_str(), MNT_DETACH);
}
#endif

std::string ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  // Binary mode keeps "\r\n" and byte-order marks as they are. A file that cannot be opened yields
  // an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadLogLines(const fs::path &path) {
  std::string bytes = ReadBytes(path);
  EXPECT_TRUE(bytes.starts_with(kLogFileStart)) << path;
  // On a bad start the failed expectation is recorded, but the bytes are returned whole, so the
  // caller's comparison shows everything.
  if (bytes.starts_with(kLogFileStart)) bytes.erase(0, kLogFileStart.size());
  return bytes;
}

std::vector<std::string> TreeSnapshot(const fs::path &folder) {
  std::vector<std::string> entries;
  for (const auto &entry : fs::recursive_directory_iterator(folder)) {
    // Folders appear as their bare relative path. Regular files have their content appended after
    // " = ".
    std::string line = PathText(fs::relative(entry.path(), folder));
    if (entry.is_regular_file()) line += " = " + ReadBytes(entry.path());
    entries.push_back(line);
  }
  // recursive_directory_iterator gives no fixed order, so the entries are sorted to make snapshots
  // comparable.
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> RecordingHost::TextLinesUtf8() const {
  std::vector<std::string> lines;
  for (const auto &line : textLines) lines.push_back(Utf8(line));
  return lines;
}

}  // namespace kestrin::testing
