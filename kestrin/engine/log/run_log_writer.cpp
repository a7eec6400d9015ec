#include "run_log_writer.h"

#include "log_file_name.h"
#include "platform/file_system.h"

namespace kestrin {

std::optional<std::u16string> RunLogWriter::StartRun() {
  textLog_.Clear();
  writeError_.reset();
  stopRequested_ = false;
  savedSize_.reset();
  waiting_.clear();
  lastWrite_ = std::chrono::steady_clock::now();
  return CreateDatedLogFile(file_, kRunLogFilePrefix, folder_, fileName_);
}

// Lines wait for the next write, but the line after a rename's written-ahead
// line (the "Error renaming: " line of a rename that failed) goes at once:
// it takes that line's place in the file.
void RunLogWriter::AddLine(const std::u16string &line) {
  textLog_.Add(line);
  if (!file_.IsOpen() || writeError_) return;
  if (file_.HasLineAhead()) {
    Keep(file_.AppendLine(line));
    return;
  }
  AppendLogLine(waiting_, line);
  constexpr size_t kWaitingLimit = 64 * 1024;
  if (waiting_.size() >= kWaitingLimit) WriteWaiting();
}

void RunLogWriter::AddWrittenAhead(const std::u16string &line) {
  textLog_.Add(line);
  if (file_.IsOpen() && !writeError_) file_.CommitAhead();
}

// A rename's line reaches the file before the rename is made, after the lines
// before it: a process killed between the two has then logged a rename it
// may not have made, which an undo knows as never carried out, rather than
// made a rename it has not logged.
void RunLogWriter::WriteAhead(const std::u16string &line) {
  WriteWaiting();
  if (!file_.IsOpen() || writeError_) return;
  Keep(file_.WriteAhead(line));
}

void RunLogWriter::SyncIfDue() {
  if (!waiting_.empty() && std::chrono::steady_clock::now() - lastWrite_ >= kRunLogSyncInterval) WriteWaiting();
  file_.SyncIfDue();
}

void RunLogWriter::WriteWaiting() {
  if (waiting_.empty()) return;
  lastWrite_ = std::chrono::steady_clock::now();
  if (file_.IsOpen() && !writeError_) Keep(file_.Write(waiting_));
  waiting_.clear();
}

// A write that fails stops the run there, whatever the host: the rename it
// was for, and every later one, is not made. The file takes nothing more.
void RunLogWriter::Keep(std::optional<std::u16string> error) {
  if (!error) return;
  writeError_ = std::move(error);
  stopRequested_ = true;
}

// The file already holds every line; it is pushed to the disk and closed.
// When a write to it failed, the run stopped there and the file ends at its
// last whole line, which is where it is left: writing it anew on the disk
// that refused a line could only lose what it holds.
std::optional<std::u16string> RunLogWriter::FinishRun() {
  WriteWaiting();
  if (file_.IsOpen()) {
    const std::optional<std::u16string> error = file_.Close();
    if (!error) savedSize_ = file_.Size();
    return error;
  }
  return SaveWholeInNewFile();
}

// The save step of old, for a run whose file could not be made at its start:
// the folder may be there now.
std::optional<std::u16string> RunLogWriter::SaveWholeInNewFile() {
  fileName_ = folder_;
  if (!platform::CreateFolderWithParents(folder_)) {
    // The renames are made, but their record is not kept: that is said.
    const int error = platform::LastSystemError();
    return u"Cannot create folder \"" + folder_ + u"\". " + platform::ErrorText(error);
  }
  const std::u16string dated = DatedLogFileName(kRunLogFilePrefix, folder_);
  fileName_ = dated;
  if (dated.empty()) return textLog_.SaveToFile(dated);
  constexpr int kLastNumber = 9999;
  for (int number = 1;; ++number) {
    fileName_ = number == 1 ? dated : NumberedLogFileName(dated, number);
    bool alreadyExists = false;
    std::optional<std::u16string> error = textLog_.SaveToNewFile(fileName_, alreadyExists);
    if (!alreadyExists || number == kLastNumber) {
      if (!error) savedSize_ = textLog_.FileBytes().size();
      return error;
    }
  }
}

std::optional<std::u16string> RunLogWriter::AddUndoLine(const std::u16string &line) {
  textLog_.Add(line);
  return SaveAfterUndo(line);
}

// Saving the text log after an undo or redo: the whole log in FileName.
// During a run the line goes into the run's open file; after it, when the
// file is as this writer left it, the line is added at its end, which gives
// the same file without writing it anew; otherwise the file is written whole.
std::optional<std::u16string> RunLogWriter::SaveAfterUndo(const std::u16string &line) {
  if (file_.IsOpen()) {
    WriteWaiting();
    std::optional<std::u16string> error = writeError_ ? writeError_ : file_.AppendLine(line);
    if (!error) error = file_.Sync();
    if (error && !writeError_) writeError_ = error;
    return error;
  }
  if (fileName_.empty()) {
    // No run yet (lines loaded from an earlier run's log): the undo starts a
    // run log file of its own rather than go unrecorded.
    RunLogFile file;
    std::optional<std::u16string> error = CreateDatedLogFile(file, kRunLogFilePrefix, folder_, fileName_);
    if (!error) file.Write(textLog_.LineBytes());  // the file has its start already
    if (!error) error = file.Close();
    if (!error) savedSize_ = file.Size();
    return error;
  }
  if (savedSize_) {
    RunLogFile file;
    if (!file.Open(fileName_, RunLogFile::Mode::AppendExisting) && file.Size() == *savedSize_) {
      file.AppendLine(line);
      if (!file.Close()) {
        savedSize_ = file.Size();
        return std::nullopt;
      }
    }
  }
  uint64_t size = 0;
  std::optional<std::u16string> error = textLog_.SaveToFile(fileName_, &size);
  if (error) savedSize_.reset();
  else savedSize_ = size;
  return error;
}

}  // namespace kestrin
