// The run log file: what every system shares, and the POSIX file calls
// (run_log_file_win32.cpp has the Windows ones).
#include "run_log_file.h"

#include <algorithm>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "log_file_name.h"
#include "platform/file_system.h"
#include "text_log.h"

#ifndef _WIN32
#include "platform/native_names.h"
#endif

namespace kestrin {

// The CR LF line is written at the counted end and counted at once through Write.
std::optional<std::u16string> RunLogFile::AppendLine(const std::u16string &line) {
  std::string bytes = EncodeLogLine(line);
  bytes += "\r\n";
  return Write(bytes);
}

// Dropping ahead_ means these bytes are written where an uncommitted ahead line began, overwriting
// it.
std::optional<std::u16string> RunLogFile::Write(std::string_view bytes) {
  ahead_ = 0;
  uint64_t wholeLines = 0;
  std::optional<std::u16string> error = WriteAt(bytes, &wholeLines);
  // On failure only the whole lines that reached the file count, so the next write starts right
  // after the last complete line.
  size_ += error ? wholeLines : bytes.size();
  return error;
}

// A failed write never leaves a cut line behind: a reader would take the
// part of a "Renamed: " line for a rename of another name. written bytes of
// the write reached the file; the file keeps what precedes it and, when
// asked, the whole lines among those bytes, and is cut there.
uint64_t RunLogFile::KeepWholeLines(std::string_view bytes, uint64_t written, bool keepWholeLines) {
  uint64_t kept = 0;
  if (keepWholeLines && written > 0) {
    // Example: with size_ at 100, a write of A, CR, LF, B, B, CR, LF, C fails after 5 bytes. The
    // last line feed among them is at index 2, so kept is 3 and the file is cut to 103 bytes.
    const std::string_view::size_type lineEnd = bytes.substr(0, written).rfind('\n');
    if (lineEnd != std::string_view::npos) kept = lineEnd + 1;
  }
  extent_ = std::max(extent_, size_ + written);
  const uint64_t counted = size_;
  // size_ is raised only for the cut and then restored, because Write adds the returned count
  // itself.
  size_ += kept;
  CutToSize();
  size_ = counted;
  return kept;
}

// The line is written past the counted end without being counted. CommitAhead counts it after its
// rename, while any other write overwrites it and Close cuts it off.
std::optional<std::u16string> RunLogFile::WriteAhead(const std::u16string &line) {
  std::string bytes = EncodeLogLine(line);
  bytes += "\r\n";
  ahead_ = 0;
  std::optional<std::u16string> error = WriteAt(bytes);
  // On failure ahead_ stays 0, and KeepWholeLines has already cut every byte of the partial line,
  // since no whole lines were asked for.
  if (!error) ahead_ = bytes.size();
  return error;
}

void RunLogFile::CommitAhead() {
  size_ += ahead_;
  ahead_ = 0;
}

void RunLogFile::SyncIfDue() {
  if (!unsynced_ || !IsOpen()) return;
  // A sync happens at most once per kRunLogSyncInterval, and only when bytes were written since
  // the last one.
  if (std::chrono::steady_clock::now() - lastSync_ < kRunLogSyncInterval) return;
  Sync();
}

std::optional<std::u16string> RunLogFile::Fail(const char16_t *what, int systemError) {
  std::optional<std::u16string> error =
      std::u16string(what) + u" \"" + path_ + u"\". " + platform::ErrorText(systemError);
  // Only the first failure is kept, and WriteAt returns it for every later write.
  if (!error_) error_ = error;
  return error;
}

void RunLogFile::StartOver(const std::u16string &path, bool *alreadyExists) {
  Close();
  path_ = path;
  size_ = 0;
  ahead_ = 0;
  extent_ = 0;
  unsynced_ = false;
  error_.reset();
  if (alreadyExists) *alreadyExists = false;
}

std::optional<std::u16string> RunLogFile::OpenFailed(int systemError) {
  std::optional<std::u16string> text = Fail(u"Cannot create file", systemError);
  // The open failure is returned but not kept, so a later write on the unopened file reports its
  // own failure.
  error_.reset();
  return text;
}

std::optional<std::u16string> CreateDatedLogFile(RunLogFile &file, const std::u16string &prefix,
                                                 const std::u16string &folder, std::u16string &name) {
  std::u16string logFolder = folder;
  if (logFolder.empty() || !platform::IsPathDelimiter(logFolder.back())) logFolder += platform::kPathDelimiter;
  const bool folderMade = platform::CreateFolderWithParents(logFolder);
  const std::u16string dated = DatedLogFileName(prefix, logFolder);
  // The candidates are the dated name, then its numbered forms 2, 3 and so on up to 9999.
  constexpr int kLastNumber = 9999;
  for (int number = 1;; ++number) {
    const std::u16string candidate = number == 1 ? dated : NumberedLogFileName(dated, number);
    bool alreadyExists = false;
    std::optional<std::u16string> error = file.Open(candidate, RunLogFile::Mode::CreateNew, &alreadyExists);
    if (!error && !kLogFileStart.empty()) error = file.Write(kLogFileStart);
    // Another number is tried only when this candidate already existed. Any other outcome, an
    // empty dated name or the last number ends the search with that outcome's error.
    if (!alreadyExists || dated.empty() || number == kLastNumber) {
      // When the folder could not be created, the folder itself is reported as the name.
      name = folderMade ? candidate : logFolder;
      return error;
    }
  }
}

#ifndef _WIN32

RunLogFile::~RunLogFile() { Close(); }

bool RunLogFile::IsOpen() const { return handle_ >= 0; }

std::optional<std::u16string> RunLogFile::Open(const std::u16string &path, Mode mode, bool *alreadyExists) {
  StartOver(path, alreadyExists);
  if (path.empty()) return OpenFailed(ENOENT);
  int flags = O_WRONLY | O_CLOEXEC;
  // CreateNew fails on an existing file, which CreateDatedLogFile relies on to move to the next
  // number.
  switch (mode) {
    case Mode::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case Mode::Overwrite: flags |= O_CREAT | O_TRUNC; break;
    case Mode::AppendExisting: flags |= O_APPEND; break;
  }
  const std::string native = platform::ToNativeName(path);
  const int descriptor = open(native.c_str(), flags, 0666);
  if (descriptor < 0) {
    const int error = errno;
    if (alreadyExists) *alreadyExists = error == EEXIST;
    return OpenFailed(error);
  }
  handle_ = descriptor;
  lastSync_ = std::chrono::steady_clock::now();
  struct stat info;
  // Appending starts counting at the file's current length, so positional writes land after its
  // content.
  if (mode == Mode::AppendExisting && fstat(descriptor, &info) == 0) size_ = static_cast<uint64_t>(info.st_size);
  extent_ = size_;
  if (mode == Mode::CreateNew) {
    // The new name itself must survive a power cut too: sync the folder once.
    // A folder that cannot be synced may lose the file with everything in
    // it: that is an error of the file, and the file is taken back.
    const std::string::size_type slash = native.rfind('/');
    const std::string folder = slash == 0 ? "/" : native.substr(0, slash);
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
      const int synced = fsync(folderDescriptor);
      // errno is read before close, which could change it.
      const int error = errno;
      close(folderDescriptor);
      // EINVAL and EROFS keep the file. Any other failure removes the new file and returns the
      // reason without keeping it as the file's error.
      if (synced != 0 && error != EINVAL && error != EROFS) {
        close(descriptor);
        handle_ = -1;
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
  // A file that already failed takes no more bytes and returns its first error.
  if (error_) return error_;
  if (!IsOpen()) return Fail(u"Cannot write file", EBADF);
  uint64_t at = size_;
  for (std::string_view rest = bytes; !rest.empty();) {
    const ssize_t written = pwrite(static_cast<int>(handle_), rest.data(), rest.size(), static_cast<off_t>(at));
    // A partial write continues from where it stopped, EINTR retries, and a zero-byte write counts
    // as EIO.
    if (written <= 0) {
      if (written < 0 && errno == EINTR) continue;
      const int error = written < 0 ? errno : EIO;
      // at - size_ bytes of this write reached the file. Only Write asks for their whole lines to
      // be kept.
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
  // extent_ drops only when the truncation succeeded, so a failed cut is tried again at the next
  // call.
  if (extent_ > size_ && ftruncate(static_cast<int>(handle_), static_cast<off_t>(size_)) == 0) extent_ = size_;
}

std::optional<std::u16string> RunLogFile::Sync() {
  if (!IsOpen()) return error_;
  if (unsynced_ && fdatasync(static_cast<int>(handle_)) != 0) return Fail(u"Cannot write file", errno);
  unsynced_ = false;
  lastSync_ = std::chrono::steady_clock::now();
  // The kept error is returned even after a good sync, so an earlier failed write is still
  // reported.
  return error_;
}

std::optional<std::u16string> RunLogFile::Close() {
  if (!IsOpen()) return error_;
  // Cutting before the last sync removes an uncommitted ahead line or a partial line from the
  // file.
  CutToSize();
  Sync();
  if (close(static_cast<int>(handle_)) != 0 && errno != EINTR) Fail(u"Cannot write file", errno);
  handle_ = -1;
  return error_;
}

#endif  // !_WIN32

}  // namespace kestrin
