// FileStream and the file-system questions on Windows.
#ifdef _WIN32

#include <windows.h>

#include "tag_stream.h"
#include "win32_path.h"

namespace sondral {

namespace {
HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }
}  // namespace

std::unique_ptr<FileStream> FileStream::Open(const std::string &fileName, Mode mode) {
  // A load shares the file with other loads only, and a rewrite shares it
  // with nobody: a load never sees a file half rewritten, and a save or a
  // load that meets the other fails to open it (0x0100) instead.
  DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  DWORD share = mode == Mode::Read ? FILE_SHARE_READ : 0;
  DWORD disposition = mode == Mode::Create ? CREATE_ALWAYS : OPEN_EXISTING;
  const std::wstring wide = WidePath(fileName);
  if (wide.empty()) return nullptr;
  HANDLE h = CreateFileW(wide.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::unique_ptr<FileStream>(new FileStream(reinterpret_cast<intptr_t>(h)));
}

FileStream::~FileStream() { Close(); }

void FileStream::Close() {
  if (AsHandle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(AsHandle(handle_));
  handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
}

int64_t FileStream::Size() {
  LARGE_INTEGER size;
  return GetFileSizeEx(AsHandle(handle_), &size) ? size.QuadPart : -1;
}

bool FileStream::SetSize(int64_t size) {
  int64_t position = Position();
  if (size < 0 || Seek(size, SeekOrigin::Begin) < 0) return false;
  bool ok = SetEndOfFile(AsHandle(handle_)) != 0;
  Seek(position < size ? position : size, SeekOrigin::Begin);
  return ok;
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
  LARGE_INTEGER distance, result;
  distance.QuadPart = offset;
  DWORD method = origin == SeekOrigin::Begin ? FILE_BEGIN : origin == SeekOrigin::Current ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(AsHandle(handle_), distance, &result, method)) return -1;
  return result.QuadPart;
}

// Reads and writes go on until every byte moved, as on POSIX systems: the
// library takes a short read or write for a failure, so only the end of
// the file or an error may cut one short.
int32_t FileStream::Read(void *buffer, int32_t count) {
  int32_t done = 0;
  auto *out = static_cast<char *>(buffer);
  while (done < count) {
    DWORD moved = 0;
    if (!ReadFile(AsHandle(handle_), out + done, static_cast<DWORD>(count - done), &moved, nullptr))
      return done > 0 ? done : -1;
    if (moved == 0) break;  // end of the file
    done += static_cast<int32_t>(moved);
  }
  return done;
}

int32_t FileStream::Write(const void *buffer, int32_t count) {
  int32_t done = 0;
  auto *in = static_cast<const char *>(buffer);
  while (done < count) {
    DWORD moved = 0;
    if (!WriteFile(AsHandle(handle_), in + done, static_cast<DWORD>(count - done), &moved, nullptr))
      return done > 0 ? done : -1;
    if (moved == 0) break;
    done += static_cast<int32_t>(moved);
  }
  return done;
}

FileIdentity FileStream::Identity() {
  FileIdentity identity;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(AsHandle(handle_), &info)) return identity;
  identity.volume = info.dwVolumeSerialNumber;
  identity.file = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  identity.size = static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  identity.modified =
      static_cast<int64_t>((uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime);
  return identity;
}

bool FileStream::CopyWithin(uint64_t, uint64_t, uint32_t) { return false; }

// Windows has no way to shift part of a file without copying it: the audio
// is always moved by the caller.
FileStream::BlockShift FileStream::InsertBlocks(uint64_t, uint64_t) { return BlockShift::Refused; }
FileStream::BlockShift FileStream::RemoveBlocks(uint64_t, uint64_t) { return BlockShift::Refused; }
uint64_t FileStream::BlockSize() { return 0; }
bool FileStream::SyncData() { return FlushFileBuffers(AsHandle(handle_)) != 0; }
bool FileStream::CanShiftBlocks(bool) { return false; }
// Lengthening a file with SetEndOfFile allocates its clusters at once, so
// the copying move that grows a file finds out about a full disk before it
// writes; nothing is reserved ahead here.
FileStream::Allocation FileStream::Allocate(uint64_t, uint64_t) { return Allocation::Unsupported; }
bool FileStream::SyncRange(uint64_t, uint64_t, bool) { return SyncData(); }
bool FileStream::RangeIsWrittenOnDisk(uint64_t, uint64_t) { return false; }

bool FileStream::ReadAt(uint64_t position, void *buffer, uint32_t count) {
  const int64_t at = static_cast<int64_t>(position);
  return Seek(at, SeekOrigin::Begin) == at && ReadExactly(buffer, count);
}

bool FileStream::WriteAt(uint64_t position, const void *buffer, uint32_t count) {
  const int64_t at = static_cast<int64_t>(position);
  return Seek(at, SeekOrigin::Begin) == at && WriteExactly(buffer, count);
}

bool FileExists(const std::string &fileName) {
  const std::wstring wide = WidePath(fileName);
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileIsProtected(const std::string &fileName) {
  const std::wstring wide = WidePath(fileName);
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

}  // namespace sondral

#endif
