#include "rename_engine.h"

#include "control_characters.h"
#include "data_folders.h"
#include "log_file_name.h"
#include "run_log_file.h"
#include "platform/file_system.h"

namespace kestrin {

RenameEngine::RenameEngine(std::u16string logFolder) { SetLogFolder(std::move(logFolder)); }

std::u16string RenameEngine::DefaultLogFolder() { return kestrin::DefaultLogFolder(); }

void RenameEngine::SetLogFolder(std::u16string folder) {
  if (folder.empty()) folder = DefaultLogFolder();
  if (!platform::IsPathDelimiter(folder.back())) folder += platform::kPathDelimiter;
  logFolder_ = std::move(folder);
}

// Every line reaches the running run's file before the run goes on to the
// next entry, so a process killed part-way has logged all it did.
void RenameEngine::AddTextLine(RunHost *host, std::u16string line, bool writtenAhead) {
  textLog_.Add(line);
  if (runLog_.IsOpen() && !runLogWriteError_) {
    if (writtenAhead) runLog_.CommitAhead();
    else runLogWriteError_ = runLog_.AppendLine(line);
    if (runLogWriteError_) stopForRunLog_ = true;
  }
  if (host) host->TextLogLineAdded(line);
}

// A rename's line reaches the file before the rename is made: a process
// killed between the two has then logged a rename it may not have made, which
// an undo knows as never carried out, rather than made a rename it has not
// logged. A write that fails stops the run there, whatever the host: the
// rename it was for, and every later one, is not made.
void RenameEngine::WriteRenameAhead(RunHost *, const std::u16string &line) {
  if (!runLog_.IsOpen() || runLogWriteError_) return;
  runLogWriteError_ = runLog_.WriteAhead(line);
  if (runLogWriteError_) stopForRunLog_ = true;
}

// The start of a run: its own dated file in the log folder, which
// LogFileName names from now on, so that an undo or redo during the run is
// saved into this run's file and never into another's. A run never
// overwrites another run's file: when two runs fall in the same second, the
// later one takes the name with " (2)", " (3)", ... If the folder cannot be
// made, LogFileName names the folder, and a later undo reports that it
// cannot write there.
std::optional<std::u16string> RenameEngine::OpenRunLog() {
  runLogWriteError_.reset();
  stopForRunLog_ = false;
  savedSize_.reset();
  return CreateDatedLogFile(runLog_, u"Process ", logFolder_, logFileName_);
}

// The save step of a run ("Saving log..."): the file already holds every
// line; it is pushed to the disk and closed. When a write to it failed, the
// run stopped there and the file ends at its last whole line, which is
// where it is left: writing it anew on the disk that refused a line could
// only lose what it holds. When it could not be made at the start, the whole
// text log is saved as before.
std::optional<std::u16string> RenameEngine::FinishRunLog() {
  if (runLog_.IsOpen()) {
    const std::optional<std::u16string> error = runLog_.Close();
    if (!error) savedSize_ = runLog_.Size();
    return error;
  }
  return SaveRunLog();
}

// The save step of old, for a run whose file could not be made at its start:
// the folder may be there now.
std::optional<std::u16string> RenameEngine::SaveRunLog() {
  logFileName_ = logFolder_;
  if (!platform::CreateFolderWithParents(logFolder_)) {
    // The renames are made, but their record is not kept: that is said.
    const int error = platform::LastSystemError();
    return u"Cannot create folder \"" + logFolder_ + u"\". " + platform::ErrorText(error);
  }
  const std::u16string dated = DatedLogFileName(u"Process ", logFolder_);
  logFileName_ = dated;
  if (dated.empty()) return textLog_.SaveToFile(dated);
  constexpr int kLastNumber = 9999;
  for (int number = 1;; ++number) {
    logFileName_ = number == 1 ? dated : NumberedLogFileName(dated, number);
    bool alreadyExists = false;
    std::optional<std::u16string> error = textLog_.SaveToNewFile(logFileName_, alreadyExists);
    if (!alreadyExists || number == kLastNumber) {
      if (!error) savedSize_ = textLog_.FileBytes().size();
      return error;
    }
  }
}

// Saving the text log after an undo or redo: the whole log in LogFileName.
// During a run the line goes into the run's open file; after it, when the
// file is as this engine left it, the line is added at its end, which gives
// the same file without writing it anew; otherwise the file is written whole.
std::optional<std::u16string> RenameEngine::SaveAfterUndo(const std::u16string &line) {
  if (runLog_.IsOpen()) {
    std::optional<std::u16string> error = runLogWriteError_ ? runLogWriteError_ : runLog_.AppendLine(line);
    if (!error) error = runLog_.Sync();
    if (error && !runLogWriteError_) runLogWriteError_ = error;
    return error;
  }
  if (logFileName_.empty()) {
    // No run yet (lines loaded from an earlier run's log): the undo starts a
    // run log file of its own rather than go unrecorded.
    RunLogFile file;
    std::optional<std::u16string> error = CreateDatedLogFile(file, u"Process ", logFolder_, logFileName_);
    if (!error) file.Write(textLog_.LineBytes());  // the file has its start already
    if (!error) error = file.Close();
    if (!error) savedSize_ = file.Size();
    return error;
  }
  if (savedSize_) {
    RunLogFile file;
    if (!file.Open(logFileName_, RunLogFile::Mode::AppendExisting) && file.Size() == *savedSize_) {
      file.AppendLine(line);
      if (!file.Close()) {
        savedSize_ = file.Size();
        return std::nullopt;
      }
    }
  }
  uint64_t size = 0;
  std::optional<std::u16string> error = textLog_.SaveToFile(logFileName_, &size);
  if (error) savedSize_.reset();
  else savedSize_ = size;
  return error;
}

std::u16string RefusedTargetNameReason(const std::u16string &name) {
  for (const char16_t unit : name) {
    if (unit == u'\\' || unit == u'/') return u"the new name holds \"/\" or \"\\\"";
    if (IsControlCharacter(unit) || IsC1ControlCharacter(unit)) {
      static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
      std::u16string reason = u"the new name holds the control character U+00";
      reason += kHexDigits[unit >> 4];
      reason += kHexDigits[unit & 0xF];
      return reason;
    }
  }
  return platform::RefusedNameReason(name);
}

bool IsRefusedTargetName(const std::u16string &name) { return !RefusedTargetNameReason(name).empty(); }

std::u16string UnloggablePathReason(const std::u16string &folder, const std::u16string &name) {
  for (const std::u16string *part : {&folder, &name})
    for (const char16_t unit : *part) {
      if (!IsControlCharacter(unit) && !IsC1ControlCharacter(unit)) continue;
      static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
      std::u16string reason = u"the path holds the control character U+00";
      reason += kHexDigits[unit >> 4];
      reason += kHexDigits[unit & 0xF];
      return reason + u", which its run log line cannot name exactly";
    }
  return {};
}

std::optional<std::u16string> RenameInFolder(const std::u16string &folder,
                                             const std::u16string &from,
                                             const std::u16string &to) {
  if (std::u16string reason = RefusedTargetNameReason(to); !reason.empty()) return reason;
  if (const int error = platform::RenameWithoutReplacing(folder + from, folder + to))
    return platform::ErrorText(error);
  return std::nullopt;
}

UndoResult RenameEngine::UndoDoThisRename(TLogRecord &record) {
  UndoResult result;
  if (!record.IsFileEntry) return result;

  const std::u16string target = record.Folder + record.OriginalName;
  if (platform::FileExists(target)) {
    result.outcome = UndoOutcome::TargetExists;
    result.dialogText = u"File with a same name already exists!\r\n" + ShowControlCharacters(target);
    return result;
  }

  const std::optional<std::u16string> failure =
      RenameInFolder(record.Folder, record.NewName, record.OriginalName);
  if (!failure) {
    result.outcome = UndoOutcome::Renamed;
    result.textLogLine = RenamedLine(record.Folder, record.NewName, record.OriginalName);
    std::swap(record.OriginalName, record.NewName);
    record.ImageIndex = kImageRenamed;
  } else {
    result.outcome = UndoOutcome::Failed;
    result.failureReason = *failure;
    result.textLogLine = ErrorRenamingLine(record.Folder, record.NewName, record.OriginalName);
    record.ImageIndex = kImageFailed;
  }
  textLog_.Add(result.textLogLine);
  result.saveError = SaveAfterUndo(result.textLogLine);
  return result;
}

}  // namespace kestrin
