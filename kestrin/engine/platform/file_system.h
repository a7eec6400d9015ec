#pragma once
// The file-system services the engine needs. On POSIX (file_system_posix.cpp)
// paths are UTF-16 and are converted with ToNativeName, so names with any
// bytes can be reached, and a path longer than PATH_MAX is reached piece by
// piece; on Windows (file_system_win32.cpp) they go to the wide Win32 calls
// as they are, in the "\\?\" form when long.

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::platform {

// Path delimiter of this system; folder paths end with it.
#ifdef _WIN32
inline constexpr char16_t kPathDelimiter = u'\\';
#else
inline constexpr char16_t kPathDelimiter = u'/';
#endif

// True for a code unit that separates folders in a path: '/' everywhere, and
// '\' too on Windows.
constexpr bool IsPathDelimiter(char16_t unit) {
  return unit == u'/' || unit == kPathDelimiter;
}

// True for a full path, one that does not depend on the current folder:
// starting with '/' on POSIX; on Windows a drive letter with its root
// ("C:\", "C:/") or a UNC path ("\\server\share", "\\?\C:\"). "\dir" (the
// current drive's root) and "C:dir" (the drive's current folder) are not.
constexpr bool IsFullPath(std::u16string_view path) {
#ifdef _WIN32
  if (path.size() >= 3 && path[1] == u':' && IsPathDelimiter(path[2]))
    return (path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z');
  return path.size() >= 2 && IsPathDelimiter(path[0]) && IsPathDelimiter(path[1]);
#else
  return !path.empty() && path.front() == u'/';
#endif
}

struct FolderEntry {
  std::u16string name;
  // True only for real folders: a symbolic link (on Windows also a junction)
  // is never a folder here, so a walk never follows one.
  bool isFolder = false;
};

// Every entry of one folder: "." and ".." first (also where the file system
// has none, as in a drive root), then the others in the order the file system
// returns them. A folder that cannot be opened yields nothing; Error() then
// gives the system's error code, as it does when listing stops on an error.
class FolderEnumeration {
 public:
  explicit FolderEnumeration(std::u16string_view folder);
#ifndef _WIN32
  // The entries of a folder open as that descriptor, which stays the
  // caller's (FolderChain lists its folders so).
  explicit FolderEnumeration(int openFolder);
#endif
  ~FolderEnumeration();
  FolderEnumeration(const FolderEnumeration &) = delete;
  FolderEnumeration &operator=(const FolderEnumeration &) = delete;

  bool IsOpen() const { return dir_ != nullptr; }
  // Fills entry and returns true, or returns false at the end.
  bool Next(FolderEntry &entry);
  // The same with the name appended to names, so that a whole listing can
  // share one buffer.
  bool AppendNext(std::u16string &names, bool &isFolder);
  // 0, or the error code (errno, or a Win32 error code) that kept the folder
  // from being opened or listed to its end.
  int Error() const { return error_; }

 private:
  int error_ = 0;
  void *dir_ = nullptr;  // DIR*, or the FindFirstFileW handle on Windows
  int dotsGiven_ = 0;    // how many of "." and ".." were handed out
#ifdef _WIN32
  // FindFirstFileW returns the first entry at once; it waits here.
  FolderEntry first_;
  bool hasFirst_ = false;
#endif
};

// Why this system never allows the name, in words, or "" for a name it may
// allow. POSIX allows every name but "/" and NUL, which the engine refuses
// itself: always "". Windows: see IsRefusedWindowsName (win32_paths.h).
std::u16string RefusedNameReason(std::u16string_view name);

// Renames from -> to and never replaces an existing target, files, folders and
// symbolic links alike. Returns 0 or the system's error code of the failure:
// the errno (EEXIST when the target exists) on POSIX, the Win32 error code
// (ERROR_ALREADY_EXISTS, also for a name that differs only in letter case) on
// Windows, where a target name holding a character Windows never allows in a
// name (< > : " | ? *, a control character, or a blank or a dot at its end)
// gives ERROR_INVALID_NAME.
int RenameWithoutReplacing(std::u16string_view from, std::u16string_view to);

#ifndef _WIN32
// RenameWithoutReplacing for two native names in the folder open as that
// descriptor.
int RenameWithoutReplacingIn(int folder, const std::string &from, const std::string &to);
// Opens a folder for listing (a symbolic link to one is followed), whatever
// the length of its path. Returns the descriptor, or -1 and error.
int OpenFolder(std::u16string_view path, int &error);

// The path RenameWithoutReplacing takes where a file system refuses
// RENAME_NOREPLACE. It claims the target first (a hard link for files and
// links, an empty placeholder otherwise), so an existing entry is never
// replaced. Public so that it can be tested on any file system.
int RenameWithoutReplacingFallback(std::u16string_view from, std::u16string_view to);
#endif

// True when an entry of that path exists, whatever its kind (a symbolic link
// is not followed).
bool EntryExists(std::u16string_view path);
// EntryExists for many paths in a row, most of them in the folder of the one
// before, on a disk that nothing is renaming meanwhile: the folder is opened
// once and each name looked up in it alone, so that the path above it is not
// walked again for every entry. A folder asked about again and again is read
// once instead, where its file system matches names byte for byte, so that
// its names cost no system call at all. The answers are those of EntryExists.
class EntryLookup {
 public:
  EntryLookup() = default;
  ~EntryLookup();
  EntryLookup(const EntryLookup &) = delete;
  EntryLookup &operator=(const EntryLookup &) = delete;
  bool Exists(std::u16string_view path);

 private:
#ifndef _WIN32
  void OpenFolder(std::u16string_view folder);
  // Reads the open folder's names into names_ when its file system compares
  // names exactly and they are not too many; listed_ says whether it did.
  void ListFolder();

  std::u16string folder16_;  // the folder looked up in, without its last delimiter
  std::string folder_;       // the same, as the system names it
  int descriptor_ = -1;
  bool open_ = false;   // folder_ was tried (descriptor_ is -1 when it could not be opened)
  unsigned lookups_ = 0;  // in folder_ so far
  bool listed_ = false;
  std::vector<std::string> names_;  // sorted: every name in folder_, when listed_
#endif
};

// True when an entry of that path exists and is not a folder (a symbolic
// link counts as existing, whatever it points to).
bool FileExists(std::u16string_view path);
// True when a folder of that path exists (symbolic links are followed).
bool FolderExists(std::u16string_view path);

// Which folder a path names, whatever path it is reached by (a bind mount
// shows one folder at two paths): its device and inode on POSIX. False when
// the system cannot tell (Windows: not looked at).
bool FolderIdentity(std::u16string_view path, uint64_t &device, uint64_t &inode);

// Creates the folder and every missing parent. True when it exists afterwards.
// On POSIX the levels it makes are private to the user (mode 0700).
bool CreateFolderWithParents(std::u16string_view folder);

// The folder of the running program, ending with the path delimiter.
std::u16string ProgramFolder();

// The system's text for an error code of this layer (errno, or on Windows a
// Win32 error code), in UTF-16.
std::u16string ErrorText(int error);
// The error code the last failed call of this layer left (errno, or on
// Windows GetLastError()), for ErrorText.
int LastSystemError();

}  // namespace kestrin::platform
