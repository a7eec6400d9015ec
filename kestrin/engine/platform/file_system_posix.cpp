// The POSIX file-system layer; file_system_win32.cpp is the Windows one.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/native_names.h"

namespace kestrin::platform {
namespace {

bool IsFolderEntry(DIR *dir, const dirent *ent) {
  if (ent->d_type == DT_DIR) return true;
  if (ent->d_type != DT_UNKNOWN) return false;
  struct stat info;
  if (fstatat(dirfd(dir), ent->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISDIR(info.st_mode);
}

bool IsDots(const char *name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

FolderEnumeration::FolderEnumeration(std::u16string_view folder) {
  // An empty path names no folder (and never the current one).
  if (folder.empty()) return;
  dir_ = opendir(ToNativeName(folder).c_str());
  if (!dir_) error_ = errno;
}

FolderEnumeration::~FolderEnumeration() {
  if (dir_) closedir(static_cast<DIR *>(dir_));
}

bool FolderEnumeration::Next(FolderEntry &entry) {
  if (!dir_) return false;
  // "." and ".." come first whatever order the file system keeps, so the first
  // entry of every folder is one that never changes.
  if (dotsGiven_ < 2) {
    entry.name = dotsGiven_ == 0 ? u"." : u"..";
    entry.isFolder = true;
    ++dotsGiven_;
    return true;
  }
  DIR *dir = static_cast<DIR *>(dir_);
  errno = 0;
  while (const dirent *ent = readdir(dir)) {
    if (IsDots(ent->d_name)) {
      errno = 0;
      continue;
    }
    entry.name = FromNativeName(ent->d_name);
    entry.isFolder = IsFolderEntry(dir, ent);
    return true;
  }
  if (errno != 0 && error_ == 0) error_ = errno;
  return false;
}

std::u16string RefusedNameReason(std::u16string_view) { return {}; }

int RenameWithoutReplacing(std::u16string_view from, std::u16string_view to) {
  const std::string source = ToNativeName(from);
  const std::string target = ToNativeName(to);
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  const int error = errno;
  // Some file systems (and old kernels) do not know the flag.
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
    return RenameWithoutReplacingFallback(from, to);
  return error;
}

int RenameWithoutReplacingFallback(std::u16string_view from, std::u16string_view to) {
  const std::string source = ToNativeName(from);
  const std::string target = ToNativeName(to);
  struct stat info;
  if (lstat(source.c_str(), &info) != 0) return errno;

  if (!S_ISDIR(info.st_mode)) {
    // A second hard link claims the target atomically; then drop the old name.
    if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), 0) == 0) {
      if (unlink(source.c_str()) == 0) return 0;
      const int error = errno;
      unlink(target.c_str());
      return error;
    }
    const int error = errno;
    if (error == EEXIST) return error;
    // File systems without hard links: claim the name with an empty file and
    // rename over that placeholder, which is ours.
    const int fd = open(target.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    close(fd);
    if (rename(source.c_str(), target.c_str()) == 0) return 0;
    const int renameError = errno;
    unlink(target.c_str());
    return renameError;
  }

  // A folder: claim the name with an empty folder; rename replaces an empty
  // folder, and only this one is ours.
  if (mkdir(target.c_str(), 0700) != 0) return errno;
  if (rename(source.c_str(), target.c_str()) == 0) return 0;
  const int error = errno;
  rmdir(target.c_str());
  return error;
}

bool FileExists(std::u16string_view path) {
  struct stat info;
  return lstat(ToNativeName(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(std::u16string_view path) {
  struct stat info;
  return stat(ToNativeName(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FolderIdentity(std::u16string_view path, uint64_t &device, uint64_t &inode) {
  struct stat info;
  if (stat(ToNativeName(path).c_str(), &info) != 0) return false;
  device = static_cast<uint64_t>(info.st_dev);
  inode = static_cast<uint64_t>(info.st_ino);
  return true;
}

bool CreateFolderWithParents(std::u16string_view folder) {
  std::string path = ToNativeName(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return false;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  // Create each missing level from the top down. Kestrin's folders hold the
  // names of the user's files: only the user may look in the levels made
  // here (0700, as the XDG base-directory rules ask of its folders).
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::u16string ProgramFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return u"./";
    if (static_cast<size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<size_t>(length));
      path.erase(path.rfind('/') + 1);
      return FromNativeName(path);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string ErrorText(int error) {
  char buffer[256];
  // GNU strerror_r returns the text, possibly not in the buffer.
  const char *text = strerror_r(error, buffer, sizeof buffer);
  return FromNativeName(text);
}

int LastSystemError() { return errno; }

}  // namespace kestrin::platform
