#include "rename_engine.h"

#include "log_file_name.h"
#include "platform/file_system.h"

namespace kestrin {

RenameEngine::RenameEngine(std::u16string logFolder) { SetLogFolder(std::move(logFolder)); }

std::u16string RenameEngine::DefaultLogFolder() {
  return platform::ProgramFolder() + u"Logs" + platform::kPathDelimiter;
}

void RenameEngine::SetLogFolder(std::u16string folder) {
  if (folder.empty()) folder = DefaultLogFolder();
  if (!platform::IsPathDelimiter(folder.back())) folder += platform::kPathDelimiter;
  logFolder_ = std::move(folder);
}

void RenameEngine::AddTextLine(RunHost *host, std::u16string line) {
  textLog_.Add(line);
  if (host) host->TextLogLineAdded(line);
}

// The save step of a run: the log folder becomes LogFileName first, so that a
// later undo reports a failure to write there if the folder cannot be made.
std::optional<std::u16string> RenameEngine::SaveRunLog() {
  logFileName_ = logFolder_;
  if (!platform::CreateFolderWithParents(logFolder_)) return std::nullopt;
  logFileName_ = DatedLogFileName(u"Process ", logFolder_);
  return textLog_.SaveToFile(logFileName_);
}

bool IsRefusedTargetName(const std::u16string &name) {
  return name.find_first_of(std::u16string_view(u"\\/\0", 3)) != std::u16string::npos;
}

UndoResult RenameEngine::UndoDoThisRename(TLogRecord &record) {
  UndoResult result;
  if (!record.IsFileEntry) return result;

  const std::u16string target = record.Folder + record.OriginalName;
  if (platform::FileExists(target)) {
    result.outcome = UndoOutcome::TargetExists;
    result.dialogText = u"File with a same name already exists!\r\n" + target;
    return result;
  }

  const bool renamed =
      !IsRefusedTargetName(record.OriginalName) &&
      platform::RenameWithoutReplacing(record.Folder + record.NewName, target) == 0;
  if (renamed) {
    result.outcome = UndoOutcome::Renamed;
    result.textLogLine = RenamedLine(record.Folder, record.NewName, record.OriginalName);
    std::swap(record.OriginalName, record.NewName);
    record.ImageIndex = kImageRenamed;
  } else {
    result.outcome = UndoOutcome::Failed;
    result.textLogLine = ErrorRenamingLine(record.Folder, record.NewName, record.OriginalName);
    record.ImageIndex = kImageFailed;
  }
  textLog_.Add(result.textLogLine);
  result.saveError = textLog_.SaveToFile(logFileName_);
  return result;
}

}  // namespace kestrin
