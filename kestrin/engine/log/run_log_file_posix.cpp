// The run log file's file calls on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_system.h"
#include "platform/native_names.h"
#include "run_log_file.h"

namespace kestrin {

// Closing cuts off uncounted bytes and syncs before the descriptor is released.
RunLogFile::~RunLogFile() { Close(); }

bool RunLogFile::IsOpen() const { return handle_ >= 0; }

std::optional<std::u16string> RunLogFile::Open(const std::u16string &path, Mode mode, bool *alreadyExists) {
  StartOver(path, alreadyExists);
  // An empty path is refused as ENOENT before any system call is made.
  if (path.empty()) return OpenFailed(ENOENT);
  // O_CLOEXEC keeps the descriptor from being inherited across exec.
  int flags = O_WRONLY | O_CLOEXEC;
  switch (mode) {
    case Mode::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case Mode::Overwrite: flags |= O_CREAT | O_TRUNC; break;
    case Mode::AppendExisting: flags |= O_APPEND; break;
  }
  const std::string native = platform::ToNativeName(path);
  // The mode 0666 is reduced by the process umask.
  const int descriptor = open(native.c_str(), flags, 0666);
  if (descriptor < 0) {
    const int error = errno;
    // EEXIST can only come from CreateNew, whose O_EXCL refuses an existing file.
    if (alreadyExists) *alreadyExists = error == EEXIST;
    return OpenFailed(error);
  }
  handle_ = descriptor;
  // The sync timer starts at open, so the first due sync comes a second after it.
  lastSync_ = std::chrono::steady_clock::now();
  struct stat info;
  // Only appending starts from the file's existing length. Overwrite truncates and CreateNew
  // starts empty, so size_ stays 0.
  if (mode == Mode::AppendExisting && fstat(descriptor, &info) == 0) size_ = static_cast<uint64_t>(info.st_size);
  // extent_ starts equal to size_, so CutToSize has nothing to cut until something is written.
  extent_ = size_;
  if (mode == Mode::CreateNew) {
    // The new name itself must survive a power cut too: sync the folder once.
    // A folder that cannot be synced may lose the file with everything in
    // it: that is an error of the file, and the file is taken back.
    const std::string::size_type slash = native.rfind('/');
    // A file directly under the root has its folder as "/".
    const std::string folder = slash == 0 ? "/" : native.substr(0, slash);
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
      const int synced = fsync(folderDescriptor);
      // errno is saved before close, which may change it.
      const int error = errno;
      close(folderDescriptor);
      // EINVAL and EROFS are tolerated as folders that cannot be synced. A folder that cannot be
      // opened skips the sync altogether.
      if (synced != 0 && error != EINVAL && error != EROFS) {
        close(descriptor);
        handle_ = -1;
        // The failure returns its text without storing it in error_, like a failed open.
        unlink(native.c_str());
        std::optional<std::u16string> text = u"Cannot sync folder \"" + platform::FromNativeName(folder) + u"\". " +
                                             platform::ErrorText(error);
        return text;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::u16string> RunLogFile::WriteAt(std::string_view bytes, uint64_t *wholeLines) {
  if (error_) return error_;
  if (!IsOpen()) return Fail(u"Cannot write file", EBADF);
  uint64_t at = size_;
  for (std::string_view rest = bytes; !rest.empty();) {
    // pwrite writes at an explicit offset, so each write lands at size_ whatever the descriptor's
    // position, covering any line written ahead.
    const ssize_t written = pwrite(static_cast<int>(handle_), rest.data(), rest.size(), static_cast<off_t>(at));
    if (written <= 0) {
      // A write interrupted by a signal is simply retried.
      if (written < 0 && errno == EINTR) continue;
      // A write of zero bytes has no errno of its own and is reported as EIO.
      const int error = written < 0 ? errno : EIO;
      // at minus size_ is how many bytes of this write reached the file.
      const uint64_t kept = KeepWholeLines(bytes, at - size_, wholeLines != nullptr);
      if (wholeLines) *wholeLines = kept;
      return Fail(u"Cannot write file", error);
    }
    at += static_cast<uint64_t>(written);
    rest.remove_prefix(static_cast<size_t>(written));
    unsynced_ = true;
  }
  extent_ = std::max(extent_, at);
  return std::nullopt;
}

void RunLogFile::CutToSize() {
  // extent_ is lowered only when the truncate succeeds, so a failed cut is tried again next time.
  if (extent_ > size_ && ftruncate(static_cast<int>(handle_), static_cast<off_t>(size_)) == 0) extent_ = size_;
}

// fdatasync pushes the data and the file length, but not metadata such as access times.
int RunLogFile::FlushToDisk() { return fdatasync(static_cast<int>(handle_)) == 0 ? 0 : errno; }

int RunLogFile::CloseFile() {
  // After EINTR the descriptor is closed all the same.
  const int error = close(static_cast<int>(handle_)) != 0 && errno != EINTR ? errno : 0;
  handle_ = -1;
  return error;
}

}  // namespace kestrin
