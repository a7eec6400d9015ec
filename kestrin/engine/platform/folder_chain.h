#pragma once
// The folders a walk is in, from a listed folder down to the innermost one,
// each reached from its parent by name: on POSIX by handle (openat relative
// to the parent's descriptor, renameat2 relative to the folder's), so that
// how deep a walk goes is limited by the file system, never by the length of
// a path; on Windows by the "\\?\" form of the path (win32_paths.h).
//
// Descriptors are kept for the innermost levels only (kMaxOpenFolders): a
// folder above them is opened again when the walk comes back to it, through
// ".." of the folder below it, checked to be the same folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace kestrin::platform {

inline constexpr size_t kMaxOpenFolders = 32;

// The entries of one folder as FolderEnumeration gives them, their names
// side by side in one buffer: a listing costs a few allocations, never one
// per entry.
struct FolderListing {
  struct Entry {
    uint32_t offset = 0;  // in names
    uint32_t length = 0;
    bool isFolder = false;
  };
  std::u16string names;
  std::vector<Entry> entries;

  std::u16string_view Name(const Entry &entry) const {
    return std::u16string_view(names).substr(entry.offset, entry.length);
  }
  void Clear() {
    names.clear();
    entries.clear();
  }
  // The memory the listing holds, in bytes.
  size_t Bytes() const { return names.capacity() * sizeof(char16_t) + entries.capacity() * sizeof(Entry); }
};

// When a folder was last changed: its modification and change times. Two
// stamps of the same folder that are equal say it kept its entries between
// them, unless the change came within the file system's time resolution of
// the first stamp (the caller allows for that).
struct FolderStamp {
  int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  int64_t changedSeconds = 0, changedNanoseconds = 0;
  bool operator==(const FolderStamp &other) const {
    return modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds &&
           changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
  }
};

class FolderChain {
 public:
  FolderChain() = default;
  ~FolderChain();
  FolderChain(const FolderChain &) = delete;
  FolderChain &operator=(const FolderChain &) = delete;

  // Starts over at a listed folder, a full path (a symbolic link to a folder
  // is followed, as in any path). Returns 0 or the system's error code; the
  // level is entered even so, and Leave takes it back.
  int OpenRoot(std::u16string_view path);
  // Enters the folder of that name in the innermost folder, never through a
  // symbolic link. Returns 0 or the system's error code, as OpenRoot.
  int Enter(std::u16string_view name);
  // Back to the folder above.
  void Leave();

  // Every entry of the innermost folder, as FolderEnumeration gives them
  // ("." and ".." first), into entries (cleared first). Returns 0 or the
  // error code that kept the folder from being listed to its end.
  int List(std::vector<FolderEntry> &entries);
  // The same into listing (cleared first).
  int List(FolderListing &listing);
  // The innermost folder's stamp as it was when it was entered; false when
  // the system cannot tell (always on Windows, where nothing is kept).
  bool Stamp(FolderStamp &stamp);
  // The innermost folder's device and inode (whether it could be opened or
  // not); false when the system cannot tell.
  bool Identity(uint64_t &device, uint64_t &inode);
  // Renames from -> to inside the innermost folder, never replacing an
  // existing entry (RenameWithoutReplacing). Returns 0 or the error code.
  int RenameWithoutReplacing(std::u16string_view from, std::u16string_view to);

 private:
  // Reads every entry an enumeration gives; returns its error (0 when none).
  // Both systems list through these (folder_chain.cpp).
  static int ReadAll(FolderEnumeration &enumeration, std::vector<FolderEntry> &entries);
  static int ReadAll(FolderEnumeration &enumeration, FolderListing &listing);

#ifdef _WIN32
  std::u16string path_;  // the innermost folder, ending with the delimiter
  std::vector<size_t> lengths_;  // of path_ at each level
#else
  struct Level {
    std::string name;    // the native name (the listed folder: its native path)
    int handle = -1;     // the descriptor, or -1 when closed or not opened
    int error = 0;       // why it could not be opened
    uint64_t device = 0, inode = 0;
    bool known = false;  // device and inode were read
    FolderStamp stamp;   // read with them
    bool read = false;   // the descriptor was listed
  };
  int Innermost() const;
  void CloseLevel(Level &level);
  bool ReopenParentOfInnermost();

  std::vector<Level> levels_;
  // Levels from here to the innermost hold their descriptors.
  size_t lowestOpen_ = 0;
#endif
};

}  // namespace kestrin::platform
