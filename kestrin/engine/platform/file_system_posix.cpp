// The POSIX file-system layer; file_system_win32.cpp is the Windows one.
#include "platform/file_system.h"

#include <dirent.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstring>
#include <string>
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

// A path as the *at calls take it: the folder it lies in and its last name.
// A path shorter than PATH_MAX goes to the system as it is. A longer one
// (deep in a tree that was walked by handle) has its folder opened piece by
// piece, each piece shorter than PATH_MAX and resolved as the system
// resolves any path, so that every entry a walk reached can be reached again.
class PathAt {
 public:
  explicit PathAt(std::u16string_view path) : name_(ToNativeName(path)) {
    if (name_.size() < PATH_MAX) return;
    while (name_.size() > 1 && name_.back() == '/') name_.pop_back();
    const std::string::size_type slash = name_.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    folder_ = OpenLongFolder(std::string_view(name_).substr(0, slash), error_);
    name_.erase(0, slash + 1);
  }
  ~PathAt() {
    if (folder_ >= 0) close(folder_);
  }
  PathAt(const PathAt &) = delete;
  PathAt &operator=(const PathAt &) = delete;

  // AT_FDCWD, or the open folder; -1 when it could not be opened (Error()).
  int Folder() const { return folder_; }
  const char *Name() const { return name_.c_str(); }
  // 0, or why the folder could not be opened.
  int Error() const { return error_; }

 private:
  // Opens a folder path of any length (only for traversal: O_PATH needs no
  // permission on the folder itself). -1 and error on failure.
  static int OpenLongFolder(std::string_view path, int &error) {
    int folder = AT_FDCWD;
    while (!path.empty()) {
      std::string_view piece = path;
      if (piece.size() >= PATH_MAX) {
        const std::string_view::size_type slash = piece.substr(0, PATH_MAX - 1).rfind('/');
        if (slash == std::string_view::npos || slash == 0) {
          if (folder >= 0) close(folder);
          error = ENAMETOOLONG;
          return -1;
        }
        piece = piece.substr(0, slash);
      }
      const int next = openat(folder, std::string(piece).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      error = errno;
      if (folder >= 0) close(folder);
      if (next < 0) return -1;
      folder = next;
      path.remove_prefix(piece.size());
      while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    }
    error = 0;
    return folder;
  }

  int folder_ = AT_FDCWD;
  std::string name_;
  int error_ = 0;
};

// fstatat on a path of any length; false (errno set) when it fails.
bool StatPath(std::u16string_view path, struct stat &info, int flags) {
  const PathAt at(path);
  if (at.Folder() == -1) {
    errno = at.Error();
    return false;
  }
  return fstatat(at.Folder(), at.Name(), &info, flags) == 0;
}

// The fallback for a rename without replacing where the file system refuses
// RENAME_NOREPLACE; the names are relative to their folders' descriptors.
int RenameWithoutReplacingFallbackAt(int fromFolder, const char *source, int toFolder, const char *target) {
  struct stat info;
  if (fstatat(fromFolder, source, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;

  if (!S_ISDIR(info.st_mode)) {
    // A second hard link claims the target atomically; then drop the old name.
    if (linkat(fromFolder, source, toFolder, target, 0) == 0) {
      if (unlinkat(fromFolder, source, 0) == 0) return 0;
      const int error = errno;
      unlinkat(toFolder, target, 0);
      return error;
    }
    const int error = errno;
    if (error == EEXIST) return error;
    // File systems without hard links: claim the name with an empty file and
    // rename over that placeholder, which is ours.
    const int fd = openat(toFolder, target, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    close(fd);
    if (renameat(fromFolder, source, toFolder, target) == 0) return 0;
    const int renameError = errno;
    unlinkat(toFolder, target, 0);
    return renameError;
  }

  // A folder: claim the name with an empty folder; rename replaces an empty
  // folder, and only this one is ours.
  if (mkdirat(toFolder, target, 0700) != 0) return errno;
  if (renameat(fromFolder, source, toFolder, target) == 0) return 0;
  const int error = errno;
  unlinkat(toFolder, target, AT_REMOVEDIR);
  return error;
}

int RenameWithoutReplacingAt(int fromFolder, const char *source, int toFolder, const char *target) {
  if (renameat2(fromFolder, source, toFolder, target, RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  // Some file systems (and old kernels) do not know the flag.
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
    return RenameWithoutReplacingFallbackAt(fromFolder, source, toFolder, target);
  return error;
}

}  // namespace

FolderEnumeration::FolderEnumeration(std::u16string_view folder) {
  // An empty path names no folder (and never the current one).
  if (folder.empty()) return;
  int error = 0;
  const int descriptor = OpenFolder(folder, error);
  if (descriptor < 0) {
    error_ = error;
    return;
  }
  dir_ = fdopendir(descriptor);
  if (!dir_) {
    error_ = errno;
    close(descriptor);
  }
}

FolderEnumeration::FolderEnumeration(int openFolder) {
  // A descriptor of its own, read from the start: the caller's stays as it is.
  const int descriptor = openat(openFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    error_ = errno;
    return;
  }
  dir_ = fdopendir(descriptor);
  if (!dir_) {
    error_ = errno;
    close(descriptor);
  }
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

bool FolderEnumeration::AppendNext(std::u16string &names, bool &isFolder) {
  if (!dir_) return false;
  if (dotsGiven_ < 2) {
    names += dotsGiven_ == 0 ? u"." : u"..";
    isFolder = true;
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
    AppendFromNativeName(ent->d_name, names);
    isFolder = IsFolderEntry(dir, ent);
    return true;
  }
  if (errno != 0 && error_ == 0) error_ = errno;
  return false;
}

std::u16string RefusedNameReason(std::u16string_view) { return {}; }

int RenameWithoutReplacing(std::u16string_view from, std::u16string_view to) {
  const PathAt source(from);
  const PathAt target(to);
  if (source.Folder() == -1) return source.Error();
  if (target.Folder() == -1) return target.Error();
  return RenameWithoutReplacingAt(source.Folder(), source.Name(), target.Folder(), target.Name());
}

int RenameWithoutReplacingFallback(std::u16string_view from, std::u16string_view to) {
  const PathAt source(from);
  const PathAt target(to);
  if (source.Folder() == -1) return source.Error();
  if (target.Folder() == -1) return target.Error();
  return RenameWithoutReplacingFallbackAt(source.Folder(), source.Name(), target.Folder(), target.Name());
}

int RenameWithoutReplacingIn(int folder, const std::string &from, const std::string &to) {
  return RenameWithoutReplacingAt(folder, from.c_str(), folder, to.c_str());
}

int OpenFolder(std::u16string_view path, int &error) {
  const PathAt at(path);
  if (at.Folder() == -1) {
    error = at.Error();
    return -1;
  }
  const int descriptor = openat(at.Folder(), at.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  error = descriptor < 0 ? errno : 0;
  return descriptor;
}

bool EntryExists(std::u16string_view path) {
  struct stat info;
  return StatPath(path, info, AT_SYMLINK_NOFOLLOW);
}

EntryLookup::~EntryLookup() {
  if (descriptor_ >= 0) close(descriptor_);
}

void EntryLookup::OpenFolder(std::u16string_view folder) {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  folder16_ = folder;
  folder_ = ToNativeName(folder);
  open_ = true;
  lookups_ = 0;
  listed_ = false;
  names_.clear();
  if (folder_.size() >= PATH_MAX) return;  // each lookup goes to EntryExists
  // As the walk of the full path would: symbolic links above the name are
  // followed, and only search permission is needed.
  descriptor_ = open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

void EntryLookup::ListFolder() {
  // A folder that folds case (or a file system that may) finds names its
  // listing does not hold: there only a lookup of the name itself answers.
  const int reading = openat(descriptor_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (reading < 0) return;
  struct statfs system;
  bool exact = false;
  if (fstatfs(reading, &system) == 0) {
    if (system.f_type == BTRFS_SUPER_MAGIC) {
      exact = true;
    } else if (system.f_type == EXT4_SUPER_MAGIC || system.f_type == TMPFS_MAGIC) {
      int flags = 0;
      exact = ioctl(reading, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) == 0;
    }
  }
  DIR *dir = exact ? fdopendir(reading) : nullptr;
  if (!dir) {
    close(reading);
    return;
  }
  // A huge folder is not held in memory: its names are looked up one by one.
  constexpr size_t kMostNames = 65536;
  errno = 0;
  while (const dirent *entry = readdir(dir)) {
    if (names_.size() == kMostNames) break;
    names_.emplace_back(entry->d_name);
  }
  const bool whole = errno == 0 && names_.size() < kMostNames;
  closedir(dir);
  if (!whole) {
    std::vector<std::string>().swap(names_);
    return;
  }
  std::sort(names_.begin(), names_.end());
  listed_ = true;
}

bool EntryLookup::Exists(std::u16string_view path) {
  const std::u16string_view::size_type slash = path.rfind(u'/');
  // A name at the root, a path ending in its delimiter: as EntryExists takes
  // them.
  if (slash == std::u16string_view::npos || slash == 0 || slash + 1 == path.size()) return EntryExists(path);
  // Only the name is converted for the next one of the same folder.
  const std::u16string_view folder = path.substr(0, slash);
  if (!open_ || folder != folder16_) OpenFolder(folder);
  const std::string name = ToNativeName(path.substr(slash + 1));
  if (folder_.size() + 1 + name.size() >= PATH_MAX) return EntryExists(path);  // a long path
  // Lookups below a folder that cannot be opened all fail, as their walks would.
  if (descriptor_ < 0) return false;
  // A few names of a folder are looked up one by one; the next ones of the
  // same folder in a row come from its listing.
  constexpr unsigned kLookupsBeforeListing = 4;
  if (++lookups_ == kLookupsBeforeListing) ListFolder();
  if (listed_) return std::binary_search(names_.begin(), names_.end(), name);
  struct stat info;
  return fstatat(descriptor_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FileExists(std::u16string_view path) {
  struct stat info;
  return StatPath(path, info, AT_SYMLINK_NOFOLLOW) && !S_ISDIR(info.st_mode);
}

bool FolderExists(std::u16string_view path) {
  struct stat info;
  return StatPath(path, info, 0) && S_ISDIR(info.st_mode);
}

bool FolderIdentity(std::u16string_view path, uint64_t &device, uint64_t &inode) {
  struct stat info;
  if (!StatPath(path, info, 0)) return false;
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
