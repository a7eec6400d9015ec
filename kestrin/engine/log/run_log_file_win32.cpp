// The run log file's file calls on Windows.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>

#include "platform/file_system.h"
#include "platform/win32_paths.h"
#include "run_log_file.h"

namespace kestrin {
namespace {
// The HANDLE is kept in the intptr_t field and cast back for each call.
HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

RunLogFile::~RunLogFile() { Close(); }

bool RunLogFile::IsOpen() const { return Handle(handle_) != INVALID_HANDLE_VALUE; }

std::optional<std::u16string> RunLogFile::Open(const std::u16string &path, Mode mode, bool *alreadyExists) {
  StartOver(path, alreadyExists);
  // An empty path is refused as ERROR_PATH_NOT_FOUND before CreateFileW is called.
  if (path.empty()) return OpenFailed(ERROR_PATH_NOT_FOUND);
  DWORD disposition = CREATE_NEW;
  DWORD access = GENERIC_WRITE;
  switch (mode) {
    case Mode::CreateNew: disposition = CREATE_NEW; break;
    case Mode::Overwrite: disposition = CREATE_ALWAYS; break;
    // FILE_APPEND_DATA without GENERIC_WRITE gives a handle whose writes go to the end of the
    // file.
    case Mode::AppendExisting: disposition = OPEN_EXISTING; access = FILE_APPEND_DATA; break;
  }
  // Others may read the log, and delete or rename it, while it is written.
  const HANDLE file = CreateFileW(platform::ToWin32Path(path).c_str(), access,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // CREATE_NEW reports an existing file as ERROR_FILE_EXISTS, and ERROR_ALREADY_EXISTS is
    // accepted as well.
    if (alreadyExists) *alreadyExists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return OpenFailed(static_cast<int>(error));
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  lastSync_ = std::chrono::steady_clock::now();
  LARGE_INTEGER length{};
  // As on POSIX, only appending starts from the existing length.
  if (mode == Mode::AppendExisting && GetFileSizeEx(file, &length)) size_ = static_cast<uint64_t>(length.QuadPart);
  extent_ = size_;
  return std::nullopt;
}

std::optional<std::u16string> RunLogFile::WriteAt(std::string_view bytes, uint64_t *wholeLines) {
  if (error_) return error_;
  if (!IsOpen()) return Fail(u"Cannot write file", ERROR_INVALID_HANDLE);
  LARGE_INTEGER at{};
  // The pointer is set to size_ on every write, so a line written ahead and not committed is
  // written over.
  at.QuadPart = static_cast<LONGLONG>(size_);
  // A handle opened for appending writes at the end whatever the position.
  if (!SetFilePointerEx(Handle(handle_), at, nullptr, FILE_BEGIN))
    return Fail(u"Cannot write file", static_cast<int>(GetLastError()));
  uint64_t end = size_;
  for (std::string_view rest = bytes; !rest.empty();) {
    // Each WriteFile gets at most 1 MiB, which is 1048576 bytes, so the cast to DWORD never
    // truncates.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(rest.size(), 1u << 20));
    DWORD written = 0;
    // A call that writes nothing counts as a failure, so the loop cannot spin.
    if (!WriteFile(Handle(handle_), rest.data(), chunk, &written, nullptr) || written == 0) {
      DWORD error = GetLastError();
      // A failure that leaves no error code is reported as ERROR_WRITE_FAULT, so the message still
      // names a reason.
      if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
      // end minus size_ is how many bytes of this write reached the file.
      const uint64_t kept = KeepWholeLines(bytes, end - size_, wholeLines != nullptr);
      if (wholeLines) *wholeLines = kept;
      return Fail(u"Cannot write file", static_cast<int>(error));
    }
    end += written;
    rest.remove_prefix(written);
    unsynced_ = true;
  }
  extent_ = std::max(extent_, end);
  return std::nullopt;
}

void RunLogFile::CutToSize() {
  if (extent_ <= size_) return;
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size_);
  // SetEndOfFile cuts at the pointer just set. extent_ is lowered only when both calls succeed, so
  // a failed cut is retried later.
  if (SetFilePointerEx(Handle(handle_), at, nullptr, FILE_BEGIN) && SetEndOfFile(Handle(handle_))) extent_ = size_;
}

int RunLogFile::FlushToDisk() {
  // FlushFileBuffers pushes the data written through this handle to the disk.
  return FlushFileBuffers(Handle(handle_)) ? 0 : static_cast<int>(GetLastError());
}

int RunLogFile::CloseFile() {
  const int error = CloseHandle(Handle(handle_)) ? 0 : static_cast<int>(GetLastError());
  // The handle is marked invalid whatever CloseHandle returned, so IsOpen is false afterwards.
  handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
  return error;
}

}  // namespace kestrin

#endif  // _WIN32
