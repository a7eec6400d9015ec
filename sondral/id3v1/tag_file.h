// The file access that the ID3v1 tag needs: existence and write-protection
// tests, and an open file that is read, written and cut at given offsets.
//
// Windows: existence and attributes come from GetFileAttributesA; a file is
// write-protected when it is read-only, hidden or a system file, or when its
// attributes cannot be read. Files are opened with the share modes the
// operations ask for.
// Linux: there is no hidden or system attribute; a file is write-protected
// when this process may not write it (access W_OK fails). Share modes do
// not exist there; the file is simply opened.
#ifndef SONDRAL_ID3V1_TAG_FILE_H
#define SONDRAL_ID3V1_TAG_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace sondral {

// True when name is an existing file (not a folder).
bool TagFileExists(const std::string &name);
// True when the file may not be written, or its attributes cannot be read.
bool TagFileWriteProtected(const std::string &name);

class TagFile {
 public:
  enum class Access {
    kRead,       // read; others may read and write meanwhile
    kReadWrite,  // read and write; others may read but not write
  };

  TagFile() = default;
  ~TagFile();
  TagFile(const TagFile &) = delete;
  TagFile &operator=(const TagFile &) = delete;

  // Each operation returns false on failure.
  bool Open(const std::string &name, Access access);
  bool Size(uint64_t &size);
  // Reads or writes exactly count bytes at offset.
  bool ReadAt(uint64_t offset, void *buffer, size_t count);
  bool WriteAt(uint64_t offset, const void *buffer, size_t count);
  // Cuts the file so that it ends at size.
  bool Truncate(uint64_t size);
  // Returns once what was written is on the disk.
  bool Sync();
  void Close();

 private:
#ifdef _WIN32
  void *handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace sondral

#endif
