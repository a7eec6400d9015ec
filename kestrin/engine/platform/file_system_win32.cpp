// The Windows file-system layer; file_system_posix.cpp is the POSIX one.
#include <windows.h>

#include <vector>

#include "platform/file_system.h"
#include "platform/win32_paths.h"

namespace kestrin::platform {
namespace {

bool StartsWith(std::wstring_view text, std::wstring_view head) {
  return text.substr(0, head.size()) == head;
}

bool IsDots(const wchar_t *name) {
  return (name[0] == L'.' && name[1] == 0) || (name[0] == L'.' && name[1] == L'.' && name[2] == 0);
}

// A junction or a symbolic link (a "name surrogate"): renamed like a file,
// never walked into. Other reparse points, such as cloud-file placeholders,
// are the folders they look like. A reparse point without its tag (Wine
// shows a Unix symbolic link so) counts as a link: a link is never followed.
bool IsLink(DWORD attributes, DWORD reparseTag) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         (reparseTag == 0 || IsReparseTagNameSurrogate(reparseTag));
}

bool IsWalkableFolder(const WIN32_FIND_DATAW &data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !IsLink(data.dwFileAttributes, data.dwReserved0);
}

// GetFullPathNameW into a string; the input itself when it fails.
std::wstring FullPath(const std::wstring &path) {
  std::vector<wchar_t> buffer(path.size() + MAX_PATH);
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return path;
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

// The last component of a path (after its last delimiter).
std::u16string_view LastName(std::u16string_view path) {
  size_t start = path.size();
  while (start > 0 && !IsPathDelimiter(path[start - 1])) --start;
  return path.substr(start);
}

std::u16string WithoutTrailingDelimiters(std::u16string_view path) {
  while (path.size() > 1 && IsPathDelimiter(path.back())) path.remove_suffix(1);
  return std::u16string(path);
}

}  // namespace

std::wstring ToWin32Path(std::u16string_view path) {
  std::wstring wide = Wide(path);
  if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return wide;
  // The full path decides: a short relative path can name a long one.
  const std::wstring full = FullPath(wide);
  if (full.size() < kLongPathFrom) return wide;
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The device name a name stands for, whatever follows its first dot and in
// any case ("con.txt" is CON), or "": such a name opens the device, and one
// created through a \\?\ path could be neither opened nor deleted by most
// programs.
namespace {
std::u16string ReservedDeviceName(std::u16string_view name) {
  std::u16string stem(name.substr(0, name.find(u'.')));
  while (!stem.empty() && stem.back() == u' ') stem.pop_back();
  for (char16_t &unit : stem)
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
  static constexpr std::u16string_view kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
  for (const std::u16string_view device : kDevices)
    if (stem == device) return stem;
  if (stem.size() == 4 && (stem.starts_with(u"COM") || stem.starts_with(u"LPT")) && stem[3] >= u'1' &&
      stem[3] <= u'9')
    return stem;
  return {};
}
}  // namespace

std::u16string RefusedNameReason(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..")
    return u"Windows does not allow \"" + std::u16string(name) + u"\" as a name";
  for (const char16_t unit : name) {
    if (unit < 0x20) return u"Windows does not allow control characters in a name";
    switch (unit) {
      case u'<': case u'>': case u':': case u'"': case u'/':
      case u'\\': case u'|': case u'?': case u'*':
        return u"Windows does not allow < > : \" / \\ | ? * in a name";
      default:
        break;
    }
  }
  if (name.back() == u' ' || name.back() == u'.')
    return u"Windows does not allow a name that ends in a blank or a dot";
  if (const std::u16string device = ReservedDeviceName(name); !device.empty())
    return u"Windows reserves the name " + device + u" for a device";
  return {};
}

bool IsRefusedWindowsName(std::u16string_view name) { return !RefusedNameReason(name).empty(); }

FolderEnumeration::FolderEnumeration(std::u16string_view folder) {
  // An empty path names no folder (and never the current one).
  if (folder.empty()) return;
  std::u16string pattern(folder);
  if (!IsPathDelimiter(pattern.back())) pattern += kPathDelimiter;
  pattern += u'*';
  WIN32_FIND_DATAW data;
  const HANDLE handle = FindFirstFileW(ToWin32Path(pattern).c_str(), &data);
  if (handle == INVALID_HANDLE_VALUE) {
    // An empty drive root has no entry at all, not even "." and "..".
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) error_ = static_cast<int>(error);
    return;
  }
  dir_ = handle;
  if (!IsDots(data.cFileName)) {
    first_.name = FromWide(data.cFileName);
    first_.isFolder = IsWalkableFolder(data);
    hasFirst_ = true;
  }
}

FolderEnumeration::~FolderEnumeration() {
  if (dir_) FindClose(static_cast<HANDLE>(dir_));
}

bool FolderEnumeration::AppendNext(std::u16string &names, bool &isFolder) {
  FolderEntry entry;
  if (!Next(entry)) return false;
  names += entry.name;
  isFolder = entry.isFolder;
  return true;
}

bool FolderEnumeration::Next(FolderEntry &entry) {
  if (!dir_) return false;
  // "." and ".." come first whatever the file system returns (a drive root
  // has neither), so the first entry of every folder is one that never changes.
  if (dotsGiven_ < 2) {
    entry.name = dotsGiven_ == 0 ? u"." : u"..";
    entry.isFolder = true;
    ++dotsGiven_;
    return true;
  }
  if (hasFirst_) {
    hasFirst_ = false;
    entry = std::move(first_);
    return true;
  }
  WIN32_FIND_DATAW data;
  while (FindNextFileW(static_cast<HANDLE>(dir_), &data)) {
    if (IsDots(data.cFileName)) continue;
    entry.name = FromWide(data.cFileName);
    entry.isFolder = IsWalkableFolder(data);
    return true;
  }
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES && error_ == 0) error_ = static_cast<int>(error);
  return false;
}

bool FolderIdentity(std::u16string_view, uint64_t &, uint64_t &) { return false; }

bool EntryExists(std::u16string_view path) { return FileExists(path) || FolderExists(path); }

EntryLookup::~EntryLookup() = default;

bool EntryLookup::Exists(std::u16string_view path) { return EntryExists(path); }

int RenameWithoutReplacing(std::u16string_view from, std::u16string_view to) {
  // Checked here rather than left to the system: a colon would name a stream
  // of another file, and not every file system refuses the rest.
  if (IsRefusedWindowsName(LastName(to))) return ERROR_INVALID_NAME;
  const std::wstring source = ToWin32Path(from);
  // A reparse point without its tag is a link the system cannot rename as
  // such: Wine renames the target of a Unix symbolic link instead, which
  // would move a folder from wherever it lies. Leave it where it is.
  const DWORD attributes = GetFileAttributesW(source.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW data;
    const HANDLE handle = FindFirstFileW(source.c_str(), &data);
    if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
    if (handle == INVALID_HANDLE_VALUE || data.dwReserved0 == 0) return ERROR_NOT_SUPPORTED;
  }
  // Without MOVEFILE_REPLACE_EXISTING an existing target, also one whose name
  // differs only in letter case, is never replaced; without
  // MOVEFILE_COPY_ALLOWED nothing is copied. Links are renamed, not followed.
  if (MoveFileExW(source.c_str(), ToWin32Path(to).c_str(), 0)) return 0;
  return static_cast<int>(GetLastError());
}

bool FileExists(std::u16string_view path) {
  const std::wstring win32 = ToWin32Path(path);
  const DWORD attributes = GetFileAttributesW(win32.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  // A link to a folder counts as a file, as a symbolic link does on POSIX;
  // the reparse tag comes only with the entry's find data.
  WIN32_FIND_DATAW data;
  const HANDLE handle = FindFirstFileW(win32.c_str(), &data);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FindClose(handle);
  return IsLink(data.dwFileAttributes, data.dwReserved0);
}

bool FolderExists(std::u16string_view path) {
  const DWORD attributes = GetFileAttributesW(ToWin32Path(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolderWithParents(std::u16string_view folder) {
  const std::u16string path = WithoutTrailingDelimiters(folder);
  if (path.empty()) return false;
  if (FolderExists(path)) return true;
  // Create each missing level from the top down; levels that exist (the
  // drive, a share) simply report so.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && !IsPathDelimiter(path[at])) continue;
    if (IsPathDelimiter(path[at - 1])) continue;
    const std::u16string level = path.substr(0, at);
    if (level.size() == 2 && level[1] == u':') continue;  // a drive, "C:"
    if (!CreateDirectoryW(ToWin32Path(level).c_str(), nullptr)) {
      const DWORD error = GetLastError();
      if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED &&
          error != ERROR_INVALID_NAME && error != ERROR_BAD_NETPATH)
        return false;
    }
  }
  return FolderExists(path);
}

std::u16string ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return u".\\";
    if (length < buffer.size()) {
      std::u16string path = FromWide(std::wstring_view(buffer.data(), length));
      size_t end = path.size();
      while (end > 0 && !IsPathDelimiter(path[end - 1])) --end;
      path.erase(end);
      return path;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int LastSystemError() { return static_cast<int>(GetLastError()); }

std::u16string ErrorText(int error) {
  wchar_t *text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
  std::u16string result;
  if (length > 0 && text) result = FromWide(std::wstring_view(text, length));
  if (text) LocalFree(text);
  // The system's texts end with a line break, which a log line cannot hold.
  while (!result.empty() && (result.back() == u'\n' || result.back() == u'\r' || result.back() == u' '))
    result.pop_back();
  if (result.empty()) result = u"System error " + FromWide(std::to_wstring(error));
  return result;
}

}  // namespace kestrin::platform
