// FileStream and the file-system questions on POSIX systems.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/falloc.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "file_lock_posix.h"
#include "tag_stream.h"

namespace sondral {

// Mode::Create adds O_CREAT but not O_TRUNC, so an existing file is emptied only after the lock
// below is held; truncating at open would wipe it under a save or reader that still holds it.
std::unique_ptr<FileStream> FileStream::Open(const std::string &fileName, Mode mode) {
  int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  if (mode == Mode::Create) flags |= O_CREAT;  // emptied below, once it is ours
  int fd;
  do {
    fd = ::open(fileName.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat info;
  // A file that another save or removal is rewriting right now is not
  // opened at all, as Windows refuses it; nor is a reader let in half way
  // through such a rewrite. The lock is taken before the first byte is read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !LockWholeFile(fd, mode != Mode::Read) ||
      (mode == Mode::Create && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return nullptr;
  }
  if (mode == Mode::Create) info.st_size = 0;
  // Only a Read stream caches its size, since a rewriting process is kept out by the lock. For
  // other modes -1 makes Size ask fstat each time, because this stream itself may grow or shrink
  // the file.
  const int64_t readOnlySize = mode == Mode::Read ? static_cast<int64_t>(info.st_size) : -1;
  FileIdentity opened;
  opened.volume = static_cast<uint64_t>(info.st_dev);
  opened.file = static_cast<uint64_t>(info.st_ino);
  opened.size = static_cast<int64_t>(info.st_size);
  // Both times are in nanoseconds: a tv_sec of 2 and a tv_nsec of 5 give 2000000005.
  opened.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  opened.changed = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  return std::unique_ptr<FileStream>(new FileStream(fd, readOnlySize, opened));
}

// The values captured at open; later writes or truncation do not refresh them.
FileIdentity FileStream::Identity() { return opened_; }

FileStream::~FileStream() { Close(); }

// Setting -1 makes a second Close, or the destructor after it, do nothing.
void FileStream::Close() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

int64_t FileStream::Size() {
  if (readOnlySize_ >= 0) return readOnlySize_;
  struct stat info;
  if (::fstat(static_cast<int>(handle_), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool FileStream::SetSize(int64_t size) {
  return size >= 0 && ::ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) == 0;
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
  int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  off_t result = ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), whence);
  return result < 0 ? -1 : static_cast<int64_t>(result);
}

// Stops at end of file or on any error other than EINTR and returns what arrived, so a short count
// does not tell the two apart; a count of zero or less returns 0.
int32_t FileStream::Read(void *buffer, int32_t count) {
  int32_t done = 0;
  auto *out = static_cast<char *>(buffer);
  while (done < count) {
    ssize_t n = ::read(static_cast<int>(handle_), out + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t FileStream::Write(const void *buffer, int32_t count) {
  int32_t done = 0;
  auto *in = static_cast<const char *>(buffer);
  while (done < count) {
    ssize_t n = ::write(static_cast<int>(handle_), in + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

// Fills both buffers completely or returns false, with empty parts skipped.
bool FileStream::ReadExactlyInTwo(void *first, uint32_t firstCount, void *second, uint32_t secondCount) {
  struct iovec parts[2] = {{first, firstCount}, {second, secondCount}};
  int index = 0;
  while (index < 2) {
    if (parts[index].iov_len == 0) {
      ++index;
      continue;
    }
    ssize_t n = ::readv(static_cast<int>(handle_), parts + index, 2 - index);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // Step over what arrived, which may end inside either part.
    for (size_t left = static_cast<size_t>(n); left > 0 && index < 2;) {
      const size_t taken = std::min(left, parts[index].iov_len);
      parts[index].iov_base = static_cast<char *>(parts[index].iov_base) + taken;
      parts[index].iov_len -= taken;
      left -= taken;
      if (parts[index].iov_len == 0) ++index;
    }
  }
  return true;
}

// pread leaves the stream's own position unchanged; reaching the end before count bytes returns
// false.
bool FileStream::ReadAt(uint64_t position, void *buffer, uint32_t count) {
  auto *out = static_cast<char *>(buffer);
  while (count > 0) {
    ssize_t n = ::pread(static_cast<int>(handle_), out, count, static_cast<off_t>(position));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    position += static_cast<uint64_t>(n);
    count -= static_cast<uint32_t>(n);
  }
  return true;
}

// As ReadAt, but writing; a write that moves no bytes fails rather than spinning.
bool FileStream::WriteAt(uint64_t position, const void *buffer, uint32_t count) {
  auto *in = static_cast<const char *>(buffer);
  while (count > 0) {
    ssize_t n = ::pwrite(static_cast<int>(handle_), in, count, static_cast<off_t>(position));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    in += n;
    position += static_cast<uint64_t>(n);
    count -= static_cast<uint32_t>(n);
  }
  return true;
}

bool FileStream::CopyWithin(uint64_t from, uint64_t to, uint32_t count) {
#ifdef __linux__
  // Overlapping ranges are refused: from 0, to 100, count 200 gives 0 < 300 and 100 < 200. On
  // systems other than Linux this always returns false.
  if (from < to + count && to < from + count) return false;
  loff_t in = static_cast<loff_t>(from), out = static_cast<loff_t>(to);
  while (count > 0) {
    ssize_t n = ::copy_file_range(static_cast<int>(handle_), &in, static_cast<int>(handle_), &out, count, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    count -= static_cast<uint32_t>(n);
  }
  return true;
#else
  (void)from, (void)to, (void)count;
  return false;
#endif
}

namespace {

#ifdef __linux__
// Offsets above INT64_MAX are refused before the cast to off_t would turn them negative. Unlike
// Allocate, an EINTR here is counted as Failed rather than retried.
FileStream::BlockShift ShiftBlocks(int fd, int mode, uint64_t offset, uint64_t length) {
  if (offset > INT64_MAX || length > INT64_MAX) return FileStream::BlockShift::Refused;
  if (::fallocate(fd, mode, static_cast<off_t>(offset), static_cast<off_t>(length)) == 0)
    return FileStream::BlockShift::Done;
  switch (errno) {
    // What the system checks before it touches the file: a file system or
    // kernel without the operation, offsets or a length it cannot take, a
    // file too large, or one it may not reshape.
    case EOPNOTSUPP:
    case ENOSYS:
    case EINVAL:
    case EFBIG:
    case ENODEV:
    case ESPIPE:
    case EPERM:
    case ETXTBSY:
      return FileStream::BlockShift::Refused;
    case ENOSPC:
    case EDQUOT:
      return FileStream::BlockShift::NoSpace;
    default:
      // An input/output error, an interruption: the system may have
      // shifted part of the file, so nothing may be copied over it.
      return FileStream::BlockShift::Failed;
  }
}
#endif

}  // namespace

// Callers must treat Failed differently from Refused: after Failed the file's layout is unknown.
FileStream::BlockShift FileStream::InsertBlocks(uint64_t offset, uint64_t length) {
#ifdef __linux__
  return ShiftBlocks(static_cast<int>(handle_), FALLOC_FL_INSERT_RANGE, offset, length);
#else
  (void)offset, (void)length;
  return BlockShift::Refused;
#endif
}

FileStream::BlockShift FileStream::RemoveBlocks(uint64_t offset, uint64_t length) {
#ifdef __linux__
  return ShiftBlocks(static_cast<int>(handle_), FALLOC_FL_COLLAPSE_RANGE, offset, length);
#else
  (void)offset, (void)length;
  return BlockShift::Refused;
#endif
}

// 0 means the block size is unknown.
uint64_t FileStream::BlockSize() {
#ifdef __linux__
  struct statfs info;
  if (::fstatfs(static_cast<int>(handle_), &info) != 0 || info.f_bsize <= 0) return 0;
  return static_cast<uint64_t>(info.f_bsize);
#else
  return 0;
#endif
}

bool FileStream::CanShiftBlocks(bool insert) {
#ifdef __linux__
  // Asked at a block past the end, which every file system that shifts
  // blocks refuses as an invalid range (EINVAL) after it has recognised
  // the operation, and any other refuses as unknown.
  const uint64_t block = BlockSize();
  const int64_t size = Size();
  if (block == 0 || size < 0) return false;
  // Rounds the size up to a whole block and adds one more: a size of 5000 with blocks of 4096
  // gives 8192 + 4096 = 12288, and a size of 0 gives 4096.
  const uint64_t past = (static_cast<uint64_t>(size) + block - 1) / block * block + block;
  const int mode = insert ? FALLOC_FL_INSERT_RANGE : FALLOC_FL_COLLAPSE_RANGE;
  if (::fallocate(static_cast<int>(handle_), mode, static_cast<off_t>(past), static_cast<off_t>(block)) == 0)
    return true;  // not expected; the file is as it was, since nothing lay there
  // EINVAL means the operation was recognised and only the range was rejected. EOPNOTSUPP, ENOSYS
  // and any other error mean it cannot be used.
  return errno == EINVAL;
#else
  (void)insert;
  return false;
#endif
}

FileStream::Allocation FileStream::Allocate(uint64_t offset, uint64_t length) {
#ifdef __linux__
  // A zero length succeeds without asking the system; EINTR is retried below.
  if (length == 0) return Allocation::Done;
  if (offset > INT64_MAX || length > INT64_MAX) return Allocation::Unsupported;
  int result;
  do {
    result = ::fallocate(static_cast<int>(handle_), 0, static_cast<off_t>(offset), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return Allocation::Done;
  switch (errno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      // EFBIG counts as lack of space here, as in FromErrno, and not as a refusal.
      return Allocation::NoSpace;
    case EOPNOTSUPP:
    case ENOSYS:
    case ENODEV:
      return Allocation::Unsupported;
    default:
      return Allocation::Failed;
  }
#else
  (void)offset, (void)length;
  return Allocation::Unsupported;
#endif
}

bool FileStream::SyncRange(uint64_t offset, uint64_t length, bool metadata) {
  // Metadata forces fdatasync of the whole file; the range is then ignored.
  if (metadata) return SyncData();
#ifdef __linux__
  int result;
  do {
    result = ::sync_file_range(static_cast<int>(handle_), static_cast<off_t>(offset), static_cast<off_t>(length),
                               SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  // Only "not supported here" errors fall back to fdatasync. A real failure of sync_file_range is
  // reported as false.
  if (errno != ENOSYS && errno != EOPNOTSUPP && errno != ESPIPE) return false;
#else
  (void)offset, (void)length;
#endif
  return SyncData();
}

bool FileStream::RangeIsWrittenOnDisk(uint64_t offset, uint64_t length) {
#ifdef __linux__
  if (length == 0) return true;
  // A few extents are enough for a header's bytes; more means "cannot tell".
  constexpr unsigned kExtents = 4;
  // Zeroed so that fm_flags and the reserved fields are 0.
  alignas(struct fiemap) unsigned char buffer[sizeof(struct fiemap) + kExtents * sizeof(struct fiemap_extent)] = {};
  auto *map = reinterpret_cast<struct fiemap *>(buffer);
  map->fm_start = offset;
  map->fm_length = length;
  map->fm_extent_count = kExtents;
  if (::ioctl(static_cast<int>(handle_), FS_IOC_FIEMAP, map) != 0) return false;
  uint64_t covered = offset;
  // Extents must run from offset with no gap and none delayed, unwritten or of unknown place.
  // Example: offset 0, length 100, one extent at 0 of 4096 bytes gives covered 4096, which is at
  // least 100, so the result is true. A range needing more than 4 extents returns at most 4
  // mapped, falls short and gives false.
  for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
    const struct fiemap_extent &extent = map->fm_extents[i];
    const uint32_t unsettled = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_UNWRITTEN;
    if ((extent.fe_flags & unsettled) || extent.fe_logical > covered) return false;
    covered = std::max<uint64_t>(covered, extent.fe_logical + extent.fe_length);
  }
  return covered >= offset + length;
#else
  (void)offset, (void)length;
  return false;
#endif
}

// fdatasync writes the data and only the metadata needed to read it back.
bool FileStream::SyncData() {
  int result;
  do {
    result = ::fdatasync(static_cast<int>(handle_));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool FileExists(const std::string &fileName) {
  struct stat info;
  // stat follows symbolic links; a directory or other non-regular file counts as absent.
  return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileIsProtected(const std::string &fileName) {
  // Only an existing regular file can be protected. access checks the process's real user and
  // group, not its effective ones.
  return FileExists(fileName) && ::access(fileName.c_str(), W_OK) != 0;
}

}  // namespace sondral

#endif
