/*
 * Sets the folder that run log files go to and carries out "Undo/Do This Rename" on one logged
 * rename. The rename goes through RenameInFolder, so refused names and existing targets are never
 * overwritten. On success the record's names are swapped, so the same call later reverses it. The
 * resulting text-log line is always handed to log_.
 */
#include "rename_engine.h"

#include "control_characters.h"
#include "data_folders.h"
#include "platform/file_system.h"

namespace kestrin {

RenameEngine::RenameEngine(std::u16string logFolder) : log_({}) { SetLogFolder(std::move(logFolder)); }

std::u16string RenameEngine::DefaultLogFolder() { return kestrin::DefaultLogFolder(); }

void RenameEngine::SetLogFolder(std::u16string folder) {
  if (folder.empty()) folder = DefaultLogFolder();
  // The folder must end with a delimiter so that file names can be appended directly. An empty
  // argument was replaced above, so back() always has a character to read.
  if (!platform::IsPathDelimiter(folder.back())) folder += platform::kPathDelimiter;
  log_.SetFolder(std::move(folder));
}

UndoResult RenameEngine::UndoDoThisRename(TLogRecord &record) {
  UndoResult result;
  // A message line has no file, so the result stays NotAFileLine and nothing is logged.
  if (!record.IsFileEntry) return result;

  const std::u16string target = record.Folder + record.OriginalName;
  // This check happens before renaming, so an existing file is left untouched and shown in a
  // dialog, with any control characters in the path made visible.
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
    // After the swap the record describes the reverse rename, so the next call redoes it.
    std::swap(record.OriginalName, record.NewName);
    record.ImageIndex = kImageRenamed;
    record.Reason.clear();
  } else {
    result.outcome = UndoOutcome::Failed;
    result.failureReason = *failure;
    result.textLogLine = ErrorRenamingLine(record.Folder, record.NewName, record.OriginalName);
    record.ImageIndex = kImageFailed;
    record.Reason = *failure;
  }
  // Both outcomes log their line. A save error is reported, but the rename stays made.
  result.saveError = log_.AddUndoLine(result.textLogLine);
  return result;
}

}  // namespace kestrin
