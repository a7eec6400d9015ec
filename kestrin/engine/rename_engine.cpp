#include "rename_engine.h"

#include "control_characters.h"
#include "data_folders.h"
#include "log_file_name.h"
#include "platform/file_system.h"

namespace kestrin {

RenameEngine::RenameEngine(std::u16string logFolder) { SetLogFolder(std::move(logFolder)); }

std::u16string RenameEngine::DefaultLogFolder() { return kestrin::DefaultLogFolder(); }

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
// A run never overwrites another run's file: when two runs fall in the same
// second, the later one takes the name with " (2)", " (3)", ... Undo and redo
// later rewrite the file this step chose.
std::optional<std::u16string> RenameEngine::SaveRunLog() {
  logFileName_ = logFolder_;
  if (!platform::CreateFolderWithParents(logFolder_)) return std::nullopt;
  const std::u16string dated = DatedLogFileName(u"Process ", logFolder_);
  logFileName_ = dated;
  if (dated.empty()) return textLog_.SaveToFile(dated);
  constexpr int kLastNumber = 9999;
  for (int number = 1;; ++number) {
    logFileName_ = number == 1 ? dated : NumberedLogFileName(dated, number);
    bool alreadyExists = false;
    std::optional<std::u16string> error = textLog_.SaveToNewFile(logFileName_, alreadyExists);
    if (!alreadyExists || number == kLastNumber) return error;
  }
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
  result.saveError = textLog_.SaveToFile(logFileName_);
  return result;
}

}  // namespace kestrin
