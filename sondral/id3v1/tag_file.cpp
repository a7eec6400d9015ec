// Platform half of the ID3v1 file access.
#include "tag_file.h"

#ifdef _WIN32
#include <windows.h>

#include "io/win32_path.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/file_lock_posix.h"
#endif

namespace sondral {

// The destructor closes whatever Open left open, so a TagFile owns its handle or descriptor.
TagFile::~TagFile() {
  Close();
}

#ifdef _WIN32

bool TagFileExists(const std::string &name) {
  const std::wstring wide = WidePath(name);
  // An empty wide path is treated as a missing file without asking the system.
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TagFileWriteProtected(const std::string &name) {
  const std::wstring wide = WidePath(name);
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  // Attributes that cannot be read count as protected. Hidden and system files count too, not only
  // read-only ones.
  return attributes == INVALID_FILE_ATTRIBUTES ||
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

bool TagFile::Open(const std::string &name, Access access) {
  // Closing first lets one TagFile be reopened; a failed Open leaves it closed.
  Close();
  DWORD desired = access == Access::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // As FileStream shares a file: reads with reads only, a rewrite with nobody.
  DWORD share = access == Access::kRead ? FILE_SHARE_READ : 0;
  const std::wstring wide = WidePath(name);
  if (wide.empty()) return false;
  HANDLE file = CreateFileW(wide.c_str(), desired, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_ = file;
  return true;
}

bool TagFile::Size(uint64_t &size) {
  LARGE_INTEGER value;
  if (!handle_ || !GetFileSizeEx(handle_, &value)) return false;
  size = static_cast<uint64_t>(value.QuadPart);
  return true;
}

namespace {

bool SeekTo(HANDLE file, uint64_t offset) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) != 0;
}

}  // namespace

// Seeks, then reads. A short read, as at end of file, returns false just like an error does. count
// must fit in a DWORD.
bool TagFile::ReadAt(uint64_t offset, void *buffer, size_t count) {
  if (!handle_ || !SeekTo(handle_, offset)) return false;
  DWORD done = 0;
  return ReadFile(handle_, buffer, static_cast<DWORD>(count), &done, nullptr) && done == count;
}

bool TagFile::WriteAt(uint64_t offset, const void *buffer, size_t count) {
  if (!handle_ || !SeekTo(handle_, offset)) return false;
  DWORD done = 0;
  return WriteFile(handle_, buffer, static_cast<DWORD>(count), &done, nullptr) && done == count;
}

// After the seek, SetEndOfFile puts the end at size, which cuts the file or extends it.
bool TagFile::Truncate(uint64_t size) {
  return handle_ && SeekTo(handle_, size) && SetEndOfFile(handle_);
}

bool TagFile::Sync() { return handle_ && FlushFileBuffers(handle_); }

void TagFile::Close() {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
}

#else

bool TagFileExists(const std::string &name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Asks whether the caller may write. A missing file also counts as protected.
bool TagFileWriteProtected(const std::string &name) {
  return access(name.c_str(), W_OK) != 0;
}

bool TagFile::Open(const std::string &name, Access access) {
  Close();
  // O_CLOEXEC keeps the descriptor out of programs started by exec.
  int flags = (access == Access::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  int fd;
  // Retried while a signal interrupts open.
  do {
    fd = open(name.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  // The same locks as every file the ID3v2 engine opens: a rewrite in
  // progress keeps other rewrites and readers out.
  if (!LockWholeFile(fd, access != Access::kRead)) {
    // The descriptor is closed at once when locking fails, so fd_ is only ever set to a locked
    // file.
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool TagFile::Size(uint64_t &size) {
  struct stat info;
  if (fd_ < 0 || fstat(fd_, &info) != 0) return false;
  size = static_cast<uint64_t>(info.st_size);
  return true;
}

// pread may return fewer bytes than asked, so the loop goes on from where it stopped. For example,
// if 100 of 128 bytes come back, the next call reads 28 at offset + 100.
bool TagFile::ReadAt(uint64_t offset, void *buffer, size_t count) {
  if (fd_ < 0) return false;
  auto *bytes = static_cast<unsigned char *>(buffer);
  while (count > 0) {
    ssize_t done = pread(fd_, bytes, count, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;  // an error, or the file ended early
    bytes += done;
    offset += static_cast<uint64_t>(done);
    count -= static_cast<size_t>(done);
  }
  return true;
}

// Loops over partial writes like ReadAt. A write of zero bytes returns false instead of looping
// forever.
bool TagFile::WriteAt(uint64_t offset, const void *buffer, size_t count) {
  if (fd_ < 0) return false;
  auto *bytes = static_cast<const unsigned char *>(buffer);
  while (count > 0) {
    ssize_t done = pwrite(fd_, bytes, count, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    offset += static_cast<uint64_t>(done);
    count -= static_cast<size_t>(done);
  }
  return true;
}

bool TagFile::Truncate(uint64_t size) {
  return fd_ >= 0 && ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

// fdatasync is retried while a signal interrupts it.
bool TagFile::Sync() {
  int result;
  do {
    result = fd_ >= 0 ? fdatasync(fd_) : -1;
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Resetting fd_ to -1 makes a second Close, such as the destructor's, do nothing.
void TagFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

#endif

}  // namespace sondral
