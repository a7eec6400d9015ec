// The folders of a walk by descriptor, on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/folder_chain.h"
#include "platform/native_names.h"

namespace kestrin::platform {
namespace {

constexpr int kEnterFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool SameFolder(int descriptor, uint64_t device, uint64_t inode) {
  struct stat info;
  return fstat(descriptor, &info) == 0 && static_cast<uint64_t>(info.st_dev) == device &&
         static_cast<uint64_t>(info.st_ino) == inode;
}

// The descriptor is read once: the walk asks each folder who it is, and the
// check of a folder opened again through ".." needs to know.
void Remember(int descriptor, uint64_t &device, uint64_t &inode, bool &known, FolderStamp &stamp) {
  struct stat info;
  if (fstat(descriptor, &info) != 0) return;
  device = static_cast<uint64_t>(info.st_dev);
  inode = static_cast<uint64_t>(info.st_ino);
  stamp.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  stamp.changedSeconds = static_cast<int64_t>(info.st_ctim.tv_sec);
  stamp.changedNanoseconds = static_cast<int64_t>(info.st_ctim.tv_nsec);
  known = true;
}

#ifdef __linux__
// One record of getdents64, as the kernel lays it out.
struct DirectoryRecord {
  uint64_t inode;
  int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

// Lists the folder open as descriptor from its start, through the descriptor
// itself: no second descriptor, no stream around it. Returns 0 or the error
// code that stopped the listing (what was read stays in listing).
// A descriptor read before is taken back to its start first.
int ListDescriptor(int descriptor, bool readBefore, FolderListing &listing) {
  // A folder that may be read but not searched is refused as opening "."
  // in it would be: its names could not be reached.
  struct stat self;
  if (fstatat(descriptor, ".", &self, 0) != 0) return errno;
  if (readBefore && lseek(descriptor, 0, SEEK_SET) != 0) return errno;
  // "." and ".." first, as FolderEnumeration gives them.
  listing.names += u"...";
  listing.entries.push_back({0, 1, true});
  listing.entries.push_back({1, 2, true});
  alignas(8) char buffer[32 * 1024];
  for (;;) {
    const long got = syscall(SYS_getdents64, descriptor, buffer, sizeof buffer);
    if (got == 0) return 0;
    if (got < 0) return errno;
    for (long at = 0; at < got;) {
      const auto *record = reinterpret_cast<const DirectoryRecord *>(buffer + at);
      at += record->length;
      const char *name = record->name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      bool isFolder = record->type == DT_DIR;
      if (record->type == DT_UNKNOWN) {
        // Only where the file system does not give the type.
        struct stat info;
        isFolder = fstatat(descriptor, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
      }
      const size_t offset = listing.names.size();
      AppendFromNativeName(name, listing.names);
      listing.entries.push_back(
          {static_cast<uint32_t>(offset), static_cast<uint32_t>(listing.names.size() - offset), isFolder});
    }
  }
}
#endif

}  // namespace

FolderChain::~FolderChain() {
  for (Level &level : levels_) CloseLevel(level);
}

void FolderChain::CloseLevel(Level &level) {
  if (level.handle >= 0) close(level.handle);
  level.handle = -1;
}

int FolderChain::Innermost() const { return levels_.empty() ? -1 : levels_.back().handle; }

int FolderChain::OpenRoot(std::u16string_view path) {
  for (Level &level : levels_) CloseLevel(level);
  levels_.clear();
  lowestOpen_ = 0;
  Level root;
  root.name = ToNativeName(path);
  int error = 0;
  const int descriptor = OpenFolder(path, error);
  if (descriptor >= 0) {
    root.handle = descriptor;
    Remember(descriptor, root.device, root.inode, root.known, root.stamp);
  } else {
    root.error = error;
    root.known = FolderIdentity(path, root.device, root.inode);
  }
  levels_.push_back(std::move(root));
  return error;
}

int FolderChain::Enter(std::u16string_view name) {
  Level level;
  level.name = ToNativeName(name);
  const int parent = Innermost();
  if (parent < 0) {
    level.error = levels_.empty() || levels_.back().error == 0 ? EBADF : levels_.back().error;
  } else {
    const int descriptor = openat(parent, level.name.c_str(), kEnterFlags);
    if (descriptor >= 0) {
      level.handle = descriptor;
      Remember(descriptor, level.device, level.inode, level.known, level.stamp);
    } else {
      level.error = errno;
      // A folder that cannot be opened is still known by who it is, so that
      // a second way to it is not walked (nor reported) twice.
      struct stat info;
      if (fstatat(parent, level.name.c_str(), &info, 0) == 0) {
        level.device = static_cast<uint64_t>(info.st_dev);
        level.inode = static_cast<uint64_t>(info.st_ino);
        level.known = true;
      }
    }
  }
  levels_.push_back(std::move(level));
  // Only the innermost levels keep their descriptors.
  if (levels_.size() - lowestOpen_ > kMaxOpenFolders) CloseLevel(levels_[lowestOpen_++]);
  return levels_.back().error;
}

void FolderChain::Leave() {
  if (levels_.empty()) return;
  if (levels_.size() > 1 && lowestOpen_ == levels_.size() - 1) {
    ReopenParentOfInnermost();
    lowestOpen_ = levels_.size() - 2;
  }
  CloseLevel(levels_.back());
  levels_.pop_back();
  if (lowestOpen_ >= levels_.size()) lowestOpen_ = levels_.empty() ? 0 : levels_.size() - 1;
}

// The folder above the innermost one, whose descriptor was closed on the way
// down: through ".." of the innermost one, or else name by name from the
// listed folder, and in either case only when it is the folder it was (a
// folder moved away meanwhile is not taken for it).
bool FolderChain::ReopenParentOfInnermost() {
  Level &parent = levels_[levels_.size() - 2];
  const Level &child = levels_.back();
  if (parent.handle >= 0) return true;
  if (!parent.known) return false;
  if (child.handle >= 0) {
    const int descriptor = openat(child.handle, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0 && SameFolder(descriptor, parent.device, parent.inode)) {
      parent.handle = descriptor;
      return true;
    }
    if (descriptor >= 0) close(descriptor);
  }
  int error = 0;
  int descriptor = OpenFolder(FromNativeName(levels_.front().name), error);
  for (size_t i = 1; descriptor >= 0 && i < levels_.size() - 1; ++i) {
    const int next = openat(descriptor, levels_[i].name.c_str(), kEnterFlags);
    close(descriptor);
    descriptor = next;
  }
  if (descriptor >= 0 && SameFolder(descriptor, parent.device, parent.inode)) {
    parent.handle = descriptor;
    return true;
  }
  if (descriptor >= 0) close(descriptor);
  parent.error = ENOENT;
  return false;
}

int FolderChain::List(std::vector<FolderEntry> &entries) {
  entries.clear();
  const int descriptor = Innermost();
  if (descriptor < 0) return levels_.empty() || levels_.back().error == 0 ? EBADF : levels_.back().error;
  levels_.back().read = true;
  FolderEnumeration enumeration(descriptor);
  return ReadAll(enumeration, entries);
}

int FolderChain::List(FolderListing &listing) {
  listing.Clear();
  const int descriptor = Innermost();
  if (descriptor < 0) return levels_.empty() || levels_.back().error == 0 ? EBADF : levels_.back().error;
#ifdef __linux__
  const bool readBefore = levels_.back().read;
  levels_.back().read = true;
  return ListDescriptor(descriptor, readBefore, listing);
#else
  FolderEnumeration enumeration(descriptor);
  return ReadAll(enumeration, listing);
#endif
}

bool FolderChain::Stamp(FolderStamp &stamp) {
  if (levels_.empty() || !levels_.back().known || levels_.back().handle < 0) return false;
  stamp = levels_.back().stamp;
  return true;
}

bool FolderChain::Identity(uint64_t &device, uint64_t &inode) {
  if (levels_.empty() || !levels_.back().known) return false;
  device = levels_.back().device;
  inode = levels_.back().inode;
  return true;
}

int FolderChain::RenameWithoutReplacing(std::u16string_view from, std::u16string_view to) {
  const int descriptor = Innermost();
  if (descriptor < 0) return EBADF;
  return RenameWithoutReplacingIn(descriptor, ToNativeName(from), ToNativeName(to));
}

}  // namespace kestrin::platform
