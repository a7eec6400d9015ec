// What tells one state of a file from another without reading it: which
// file it is (device and inode; on Windows the volume's serial number and
// the file ID) and what its last change left (size, modification time and,
// on POSIX systems, the inode's change time, which no program can set back
// the way a tagger that keeps file times sets back the modification time).
#ifndef SONDRAL_IO_FILE_IDENTITY_H
#define SONDRAL_IO_FILE_IDENTITY_H

#include <cstdint>

namespace sondral {

struct FileIdentity {
  uint64_t volume = 0;  // st_dev, or the volume serial number
  uint64_t file = 0;    // st_ino, or the file index
  int64_t size = -1;
  int64_t modified = 0;  // nanoseconds (POSIX), 100-ns ticks (Windows)
  int64_t changed = 0;   // nanoseconds; 0 on Windows
  bool operator==(const FileIdentity &) const = default;
};

}  // namespace sondral

#endif
