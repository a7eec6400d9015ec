// ReplacementFile on POSIX systems: a file without a name (O_TMPFILE) in the
// original's folder, given a hidden temporary name only at the commit, then
// exchanged with the original in one rename (RENAME_EXCHANGE), so that a
// folder sync that fails can still be answered by exchanging back.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "file_lock_posix.h"
#include "file_replacement.h"

namespace sondral {

struct ReplacementFile::Parts {
  int folder = -1;        // the original's folder
  std::string name;       // the original's name in it
  int fd = -1;            // the new file
  std::string temporary;  // the new file's name in the folder, once it has one
  bool committed = false;

  ~Parts() {
    if (!committed && !temporary.empty()) ::unlinkat(folder, temporary.c_str(), 0);
    if (fd >= 0) ::close(fd);
    if (folder >= 0) ::close(folder);
  }
};

namespace {

using Outcome = ReplacementFile::Outcome;

Outcome FromErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Outcome::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
      return Outcome::Impossible;
    default:
      return Outcome::Failed;
  }
}

bool WriteAll(int fd, const uint8_t *bytes, uint64_t count) {
  while (count > 0) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(count, 1u << 30));
    const ssize_t n = ::write(fd, bytes, piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    count -= static_cast<uint64_t>(n);
  }
  return true;
}

bool Sync(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// A hidden name beside the original that no other file has.
std::string TemporaryName(const std::string &name) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
  return "." + name + ".sondral-" + suffix;
}

// Hidden files that an earlier save, killed right at its end, left beside
// the file: each holds a whole version of it, old or new. One that no
// running save holds (its lock can be taken) is removed.
void RemoveLeftovers(int folder, const std::string &name) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR *entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return;
  }
  const std::string prefix = "." + name + ".sondral-";
  while (const struct dirent *entry = ::readdir(entries)) {
    const std::string found = entry->d_name;
    if (found.size() != prefix.size() + 12 || found.compare(0, prefix.size(), prefix) != 0 ||
        found.find_first_not_of("0123456789abcdef", prefix.size()) != std::string::npos)
      continue;
    const int fd = ::openat(folder, found.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && LockWholeFile(fd, true))
      ::unlinkat(folder, found.c_str(), 0);
    ::close(fd);
  }
  ::closedir(entries);
}

// Extended attributes (access control lists, security labels, user data)
// go with the file's content; one the new file cannot take is left behind
// rather than failing the save, as cp -a does.
void CopyExtendedAttributes(int from, int to) {
#ifdef __linux__
  ssize_t length = ::flistxattr(from, nullptr, 0);
  if (length <= 0) return;
  std::vector<char> names(static_cast<size_t>(length));
  length = ::flistxattr(from, names.data(), names.size());
  if (length <= 0) return;
  std::vector<char> value;
  for (size_t at = 0; at < static_cast<size_t>(length); at += std::strlen(names.data() + at) + 1) {
    const char *name = names.data() + at;
    const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<size_t>(size));
    if (::fgetxattr(from, name, value.data(), value.size()) != size) continue;
    ::fsetxattr(to, name, value.data(), value.size(), 0);
  }
#else
  (void)from, (void)to;
#endif
}

}  // namespace

ReplacementFile::ReplacementFile(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
ReplacementFile::~ReplacementFile() = default;

std::unique_ptr<ReplacementFile> ReplacementFile::Begin(const std::string &fileName, FileStream &original,
                                                        Outcome &outcome) {
  outcome = Outcome::Failed;
  const int source = static_cast<int>(original.NativeHandle());
  struct stat info;
  if (::fstat(source, &info) != 0) return nullptr;
  if (info.st_nlink > 1) {
    outcome = Outcome::Impossible;
    return nullptr;
  }
  // The file itself, not a symbolic link that names it.
  char *resolved = ::realpath(fileName.c_str(), nullptr);
  if (!resolved) return nullptr;
  const std::string path = resolved;
  ::free(resolved);
  const size_t slash = path.rfind('/');
  auto parts = std::make_unique<Parts>();
  parts->name = path.substr(slash + 1);
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  parts->folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parts->folder < 0) return nullptr;
  // The name must still lead to the file that is open: another save may
  // have put a new file there since it was opened.
  struct stat named;
  if (::fstatat(parts->folder, parts->name.c_str(), &named, 0) != 0 || named.st_dev != info.st_dev ||
      named.st_ino != info.st_ino)
    return nullptr;

  RemoveLeftovers(parts->folder, parts->name);
  const mode_t mode = info.st_mode & 07777;
#ifdef O_TMPFILE
  parts->fd = ::openat(parts->folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (parts->fd < 0) {
    // No nameless files here (an old kernel, or a file system without
    // them): a hidden name from the start.
    for (int attempt = 0; attempt < 16 && parts->fd < 0; ++attempt) {
      std::string temporary = TemporaryName(parts->name);
      parts->fd = ::openat(parts->folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (parts->fd >= 0) parts->temporary = std::move(temporary);
      else if (errno != EEXIST) break;
    }
  }
  if (parts->fd < 0) {
    outcome = FromErrno(errno);
    return nullptr;
  }
  // Nobody else writes the new file once it is visible, until this save is done.
  if (!LockWholeFile(parts->fd, true)) return nullptr;
  // Owner and group first: changing them may clear the set-id bits, which
  // the mode then puts back.
  if (::fchown(parts->fd, info.st_uid, info.st_gid) != 0) (void)::fchown(parts->fd, static_cast<uid_t>(-1), info.st_gid);
  CopyExtendedAttributes(source, parts->fd);
  // A file system with fixed modes (FAT on a memory card) refuses this; the
  // new file then has the mode every file there has, or 0600, never more.
  (void)::fchmod(parts->fd, mode);
  outcome = Outcome::Done;
  return std::unique_ptr<ReplacementFile>(new ReplacementFile(std::move(parts)));
}

Outcome ReplacementFile::Append(const void *bytes, uint64_t count) {
  return WriteAll(parts_->fd, static_cast<const uint8_t *>(bytes), count) ? Outcome::Done : FromErrno(errno);
}

Outcome ReplacementFile::AppendFrom(FileStream &source, uint64_t offset, uint64_t count) {
  const int from = static_cast<int>(source.NativeHandle());
#ifdef __linux__
  // Inside the system: no copy through our memory, and a clone of the
  // blocks where the file system shares them.
  loff_t in = static_cast<loff_t>(offset);
  while (count > 0) {
    const ssize_t n = ::copy_file_range(from, &in, parts_->fd, nullptr,
                                        static_cast<size_t>(std::min<uint64_t>(count, 1u << 30)), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
    if (n < 0) return FromErrno(errno);
    if (n == 0) return Outcome::Failed;  // the original ended early
    count -= static_cast<uint64_t>(n);
  }
  offset = static_cast<uint64_t>(in);
#endif
  std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(count, 1u << 20)));
  while (count > 0) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, piece.size()));
    if (!source.ReadAt(offset, piece.data(), n)) return Outcome::Failed;
    if (!WriteAll(parts_->fd, piece.data(), n)) return FromErrno(errno);
    offset += n;
    count -= n;
  }
  return Outcome::Done;
}

Outcome ReplacementFile::Commit(FileStream &) {
  Parts &p = *parts_;
  if (!Sync(p.fd)) return FromErrno(errno);
  if (p.temporary.empty()) {
    // Give the nameless file a hidden name beside the original.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", p.fd);
    for (int attempt = 0; attempt < 16 && p.temporary.empty(); ++attempt) {
      std::string temporary = TemporaryName(p.name);
      if (::linkat(AT_FDCWD, self, p.folder, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
        p.temporary = std::move(temporary);
      else if (errno != EEXIST)
        return FromErrno(errno);
    }
    if (p.temporary.empty()) return Outcome::Failed;
  }
#ifdef __linux__
  // Exchanged, the old file stays reachable under the temporary name until
  // the folder is on the disk, so a failed sync can still be undone.
  if (::syscall(SYS_renameat2, p.folder, p.temporary.c_str(), p.folder, p.name.c_str(), 2 /* RENAME_EXCHANGE */) ==
      0) {
    if (!Sync(p.folder)) {
      const int error = errno;
      if (::syscall(SYS_renameat2, p.folder, p.temporary.c_str(), p.folder, p.name.c_str(), 2) == 0) {
        Sync(p.folder);
        return FromErrno(error) == Outcome::NoSpace ? Outcome::NoSpace : Outcome::Failed;
      }
      // The new file stays: it is whole, and it is what the name shows.
    }
    p.committed = true;
    ::unlinkat(p.folder, p.temporary.c_str(), 0);  // the old file
    return Outcome::Done;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return FromErrno(errno);
#endif
  // No exchange on this system: a plain rename, which replaces in one step
  // but cannot be taken back.
  if (::renameat(p.folder, p.temporary.c_str(), p.folder, p.name.c_str()) != 0) return FromErrno(errno);
  p.committed = true;
  Sync(p.folder);
  return Outcome::Done;
}

bool StillNamed(FileStream &file, const std::string &fileName) {
  struct stat open, named;
  return ::fstat(static_cast<int>(file.NativeHandle()), &open) == 0 && ::stat(fileName.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace sondral

#endif
