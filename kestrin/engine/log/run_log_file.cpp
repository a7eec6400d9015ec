// The run log file: what every system shares (run_log_file_posix.cpp and
// run_log_file_win32.cpp hold the file calls).
#include "run_log_file.h"

#include <algorithm>

#include "log_file_name.h"
#include "platform/file_system.h"
#include "text_log.h"

namespace kestrin {

std::optional<std::u16string> RunLogFile::AppendLine(const std::u16string &line) {
  std::string bytes;
  // The line is encoded by AppendLogLine, and then written and counted as one write.
  AppendLogLine(bytes, line);
  return Write(bytes);
}

std::optional<std::u16string> RunLogFile::Write(std::string_view bytes) {
  // A line written ahead and not yet committed sits at size_, so this write goes over it and it is
  // no longer pending.
  ahead_ = 0;
  uint64_t wholeLines = 0;
  std::optional<std::u16string> error = WriteAt(bytes, &wholeLines);
  // On failure only the whole lines kept are counted. For example, a 100-byte write that fails
  // after 70 bytes, whose last '\n' is at index 39, adds 40.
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
    // Only the bytes that reached the file are searched for the last line end.
    const std::string_view::size_type lineEnd = bytes.substr(0, written).rfind('\n');
    if (lineEnd != std::string_view::npos) kept = lineEnd + 1;
  }
  // extent_ records the furthest byte written, so CutToSize knows there is something to cut.
  extent_ = std::max(extent_, size_ + written);
  const uint64_t counted = size_;
  // size_ is raised for a moment so that CutToSize cuts at old size plus kept bytes. It is then
  // restored, because Write does its own counting.
  size_ += kept;
  CutToSize();
  size_ = counted;
  return kept;
}

std::optional<std::u16string> RunLogFile::WriteAhead(const std::u16string &line) {
  std::string bytes;
  AppendLogLine(bytes, line);
  // Any earlier ahead line is overwritten by this one. ahead_ is set only on success, since a
  // failed write has already been cut back to size_.
  ahead_ = 0;
  std::optional<std::u16string> error = WriteAt(bytes);
  if (!error) ahead_ = bytes.size();
  return error;
}

void RunLogFile::CommitAhead() {
  // The ahead bytes already sit right after size_, so counting them is all that committing takes.
  size_ += ahead_;
  ahead_ = 0;
}

void RunLogFile::SyncIfDue() {
  if (!unsynced_ || !IsOpen()) return;
  if (std::chrono::steady_clock::now() - lastSync_ < kRunLogSyncInterval) return;
  // The result is ignored here, because Fail has already stored any error in error_.
  Sync();
}

std::optional<std::u16string> RunLogFile::Sync() {
  // A closed file cannot sync, and it reports the first error of its life.
  if (!IsOpen()) return error_;
  if (unsynced_) {
    if (const int error = FlushToDisk()) return Fail(u"Cannot write file", error);
  }
  unsynced_ = false;
  lastSync_ = std::chrono::steady_clock::now();
  return error_;
}

std::optional<std::u16string> RunLogFile::Close() {
  if (!IsOpen()) return error_;
  // Uncounted bytes, such as a line written ahead and never committed, are cut before syncing, so
  // the data pushed to disk ends at a counted line.
  CutToSize();
  Sync();
  // Only the close error is recorded here, because Sync already recorded its own.
  if (const int error = CloseFile()) Fail(u"Cannot write file", error);
  return error_;
}

std::optional<std::u16string> RunLogFile::Fail(const char16_t *what, int systemError) {
  std::optional<std::u16string> error =
      std::u16string(what) + u" \"" + path_ + u"\". " + platform::ErrorText(systemError);
  // Only the first error is kept, but the caller gets the text of this one.
  if (!error_) error_ = error;
  return error;
}

void RunLogFile::StartOver(const std::u16string &path, bool *alreadyExists) {
  // Closing first cuts and syncs the previous file before any state is reset.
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
  // A failed open leaves no stored error, so the object can be opened again.
  error_.reset();
  return text;
}

std::optional<std::u16string> CreateDatedLogFile(RunLogFile &file, const std::u16string &prefix,
                                                 const std::u16string &folder, std::u16string &name) {
  std::u16string logFolder = folder;
  // The delimiter is added here too, because the folder is created before a name exists.
  if (logFolder.empty() || !platform::IsPathDelimiter(logFolder.back())) logFolder += platform::kPathDelimiter;
  const bool folderMade = platform::CreateFolderWithParents(logFolder);
  // If formatting fails, dated is empty. Open then fails on the empty path, and the empty-name
  // test stops the loop at once.
  const std::u16string dated = DatedLogFileName(prefix, logFolder);
  constexpr int kLastNumber = 9999;
  for (int number = 1;; ++number) {
    // The plain name is tried first, so the first numbered name carries " (2)".
    const std::u16string candidate = number == 1 ? dated : NumberedLogFileName(dated, number);
    bool alreadyExists = false;
    std::optional<std::u16string> error = file.Open(candidate, RunLogFile::Mode::CreateNew, &alreadyExists);
    if (!error && !kLogFileStart.empty()) error = file.Write(kLogFileStart);
    // The loop stops on any result other than an existing name, on an empty name, or at number
    // 9999, in which case the existing-name error is returned.
    if (!alreadyExists || dated.empty() || number == kLastNumber) {
      // If the folder could not be made, name receives the folder's path instead of the candidate.
      name = folderMade ? candidate : logFolder;
      return error;
    }
  }
}

}  // namespace kestrin
