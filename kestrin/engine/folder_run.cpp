// The run: a count pass that sizes the progress bar, a process pass that
// decodes and renames, then the run log file.
//
// The walk goes by handle (platform/folder_chain.h): each folder is opened
// from its parent and each rename made inside its folder, so a tree deeper
// than the longest path the system takes is walked to its end. The path of
// the folder the walk is in is kept beside, for the log lines and messages.

#include <set>
#include <utility>
#include <vector>

#include "control_characters.h"
#include "percent_decode.h"
#include "platform/file_system.h"
#include "platform/folder_chain.h"
#include "platform/native_names.h"
#include "rename_engine.h"

namespace kestrin {

class FolderWalk : public InvalidEscapeReporter {
 public:
  FolderWalk(RunLogWriter &log, RunHost &host) : log_(log), host_(host) {}

  RunResult Run();

 private:
  // Both passes walk the innermost folder of chain_; openError is why it
  // could not be opened (0 when it was). ProcessFolder's path is folder_.
  int64_t CountFolderFiles(int openError, bool recurse);
  int64_t ProcessFolder(int openError, bool recurse, bool listed = false);
  // A folder of the walk that could not be opened or listed to its end.
  void ReportUnreadableFolder(const std::u16string &folder, int error);
  // Decodes, renames or reports one entry; returns the name to walk into.
  std::u16string HandleEntry(const std::u16string &folder, const platform::FolderEntry &entry,
                             bool &found);
  void ReportInvalidEscape(const std::u16string &message) override;
  void AddLogEntry(const TLogRecord &record);
  // A line of the text log, told to the host once the run log file has it.
  void AddTextLine(const std::u16string &line);
  std::u16string ListedFolder(size_t index);

  RunLogWriter &log_;
  RunHost &host_;
  int64_t progress_ = 0;
  int64_t progressMaximum_ = 0;
  int64_t unreadableFolders_ = 0;
  // The folders entered in this pass, by device and inode: a folder that a
  // bind mount shows a second time is walked once, and its names are never
  // decoded twice.
  std::set<std::pair<uint64_t, uint64_t>> entered_;
  bool FirstVisit() {
    uint64_t device = 0, inode = 0;
    if (!chain_.Identity(device, inode)) return true;
    return entered_.emplace(device, inode).second;
  }
  platform::FolderChain chain_;
  // The path of chain_'s innermost folder in the process pass, ending with
  // the path delimiter: one string that grows and shrinks with the walk.
  std::u16string folder_;
  std::u16string currentEntryPath_;
};

RunResult RenameEngine::Run(RunHost &host) {
  running_ = true;
  RunResult result;
  try {
    result = FolderWalk(log_, host).Run();
  } catch (...) {
    running_ = false;
    // What the run logged is kept.
    if (log_.IsRunFileOpen()) log_.FinishRun();
    host.SetProgress(0, 0);
    throw;
  }
  running_ = false;
  return result;
}

// The listed folder ending with the delimiter, or "" for one that is not a
// full path. An empty path with the delimiter added would be the root of the
// file system, and a relative one would depend on the program's current
// folder: neither is walked.
std::u16string FolderWalk::ListedFolder(size_t index) {
  std::u16string folder = host_.FolderAt(index);
  if (!platform::IsFullPath(folder)) return {};
  if (!platform::IsPathDelimiter(folder.back())) folder += platform::kPathDelimiter;
  return folder;
}

RunResult FolderWalk::Run() {
  RunResult result;
  if (std::optional<std::u16string> error = log_.StartRun()) {
    if (host_.RunsOnlyWithRunLog()) {
      // Nothing is renamed without a record of it.
      result.outcome = RunOutcome::LogSaveFailed;
      result.errorMessage = std::move(*error);
      result.notStarted = true;
      host_.SetProgress(0, 0);
      return result;
    }
  }

  host_.SetStatus(u"Counting files...");
  progress_ = 1;
  progressMaximum_ = static_cast<int64_t>(host_.FolderCount());
  host_.SetProgress(progress_, progressMaximum_);
  for (size_t i = 0; i < host_.FolderCount(); ++i) {
    const std::u16string folder = ListedFolder(i);
    if (!folder.empty()) {
      const int error = chain_.OpenRoot(folder);
      result.filesTotal += CountFolderFiles(error, host_.RecurseSubfolders());
      chain_.Leave();
    }
    host_.SetProgress(++progress_, progressMaximum_);
  }

  host_.SetStatus(u"Processing files...");
  entered_.clear();
  progress_ = 0;
  progressMaximum_ = result.filesTotal;
  host_.SetProgress(progress_, progressMaximum_);
  try {
    // Stop is not consulted here: each further listed folder is entered and
    // left after its first entry, ".", which never changes.
    for (size_t i = 0; i < host_.FolderCount(); ++i) {
      folder_ = ListedFolder(i);
      if (folder_.empty()) continue;
      const int error = chain_.OpenRoot(folder_);
      result.found += ProcessFolder(error, host_.RecurseSubfolders(), true);
      chain_.Leave();
    }
  } catch (const EndOfNameDecodeError &error) {
    result.unreadableFolders = unreadableFolders_;
    // The run ends here, but what it did so far is kept in its log file, and
    // the message names the entry.
    result.outcome = RunOutcome::EndOfNameError;
    result.errorMessage = ShowControlCharacters(error.message() + currentEntryPath_);
    result.logSaveError = log_.FinishRun();
    host_.SetProgress(0, progressMaximum_);
    return result;
  }

  result.unreadableFolders = unreadableFolders_;
  host_.SetStatus(u"Saving log...");
  std::optional<std::u16string> saveError = log_.FinishRun();
  // A failed write stopped the walk: the host hears of it even when the
  // file closed without a further error.
  result.stoppedForRunLog = log_.StopRequested();
  if (!saveError && log_.StopRequested()) saveError = log_.WriteError();
  if (saveError) {
    result.outcome = RunOutcome::LogSaveFailed;
    result.errorMessage = std::move(*saveError);
    host_.SetProgress(0, progressMaximum_);
    return result;
  }

  host_.SetStatus(u"Found: " + platform::Utf16(std::to_string(result.found)) + u" files.");
  host_.SetProgress(0, progressMaximum_);
  return result;
}

int64_t FolderWalk::CountFolderFiles(int openError, bool recurse) {
  int64_t count = 0;
  if (!FirstVisit()) return count;
  // A folder that cannot be read counts nothing here; the process pass
  // reports it.
  std::vector<platform::FolderEntry> entries;
  if (openError == 0) chain_.List(entries);
  for (const platform::FolderEntry &entry : entries) {
    if (!entry.isFolder) ++count;
    host_.ProcessMessages();
    log_.SyncIfDue();
    if (host_.StopRequested() || log_.StopRequested()) break;
    if (recurse && entry.isFolder && entry.name != u"." && entry.name != u"..") {
      const int error = chain_.Enter(entry.name);
      count += CountFolderFiles(error, recurse);
      chain_.Leave();
    }
  }
  return count;
}

int64_t FolderWalk::ProcessFolder(int openError, bool recurse, bool listed) {
  if (!FirstVisit()) return 0;
  const size_t folderLength = folder_.size();
  host_.SetStatus(ShowControlCharacters(folder_));
  // The folder is read in full before anything in it is renamed: an entry
  // renamed during the enumeration could otherwise come back under its new
  // name and be decoded a second time.
  std::vector<platform::FolderEntry> entries;
  const int error = openError != 0 ? openError : chain_.List(entries);
  // A listed folder that does not exist is the host's to tell (the window
  // shows its list, kestrin-cli checks its arguments); any other folder that
  // cannot be read is told here, and the walk goes on.
  if (error != 0 && !(listed && !platform::FolderExists(folder_))) ReportUnreadableFolder(folder_, error);

  int64_t found = 0;
  for (const platform::FolderEntry &entry : entries) {
    bool entryFound = false;
    const std::u16string walkName = HandleEntry(folder_, entry, entryFound);
    if (entryFound) ++found;
    if (!entry.isFolder) host_.SetProgress(++progress_, progressMaximum_);
    host_.ProcessMessages();
    // At most a second of lines is lost to a power cut.
    log_.SyncIfDue();
    if (host_.StopRequested() || log_.StopRequested()) break;
    if (recurse && entry.isFolder && entry.name != u"." && entry.name != u"..") {
      folder_ += walkName;
      folder_ += platform::kPathDelimiter;
      const int enterError = chain_.Enter(walkName);
      found += ProcessFolder(enterError, recurse);
      chain_.Leave();
      folder_.resize(folderLength);
    }
  }
  return found;
}

std::u16string FolderWalk::HandleEntry(const std::u16string &folder,
                                       const platform::FolderEntry &entry, bool &found) {
  const std::u16string &name = entry.name;
  currentEntryPath_ = folder + name;
  const Utf8Escapes utf8 = host_.DecodeUtf8Sequences() ? Utf8Escapes::Decoded : Utf8Escapes::Kept;
  std::u16string decoded = PercentDecodeName(name, *this, utf8);
  if (decoded == name) return name;

  found = true;
  if (!host_.UseUnicodeCharacters()) decoded = FoldAccents(decoded);
  // The refusals come before test mode, so that its report foresees every
  // rename the real run would refuse without asking the file system.
  std::optional<std::u16string> failure;
  std::u16string renamedLine;
  if (std::u16string reason = RefusedTargetNameReason(decoded); !reason.empty()) {
    failure = std::move(reason);
  } else if (std::u16string unloggable = UnloggablePathReason(folder, name); !unloggable.empty()) {
    failure = std::move(unloggable);  // no rename that its log could not undo
  } else if (host_.TestModeOnly()) {
    AddLogEntry(MakeLogRecord({}, folder, name, decoded, LogEntryKind::Found));
    AddTextLine(FoundLine(folder, name, decoded));
    return name;
  } else {
    renamedLine = RenamedLine(folder, name, decoded);
    log_.WriteAhead(renamedLine);
    if (log_.StopRequested()) return name;  // nothing renamed without its line
    if (const int error = chain_.RenameWithoutReplacing(name, decoded)) failure = platform::ErrorText(error);
  }
  if (!failure) {
    AddLogEntry(MakeLogRecord({}, folder, name, decoded, LogEntryKind::Renamed));
    log_.AddWrittenAhead(renamedLine);
    host_.TextLogLineAdded(renamedLine);
    return decoded;
  }
  TLogRecord failed = MakeLogRecord({}, folder, name, decoded, LogEntryKind::Failed);
  failed.Reason = *failure;
  AddLogEntry(failed);
  AddTextLine(ErrorRenamingLine(folder, name, decoded));
  host_.RenameFailed(folder + name, decoded, *failure);
  return name;
}

void FolderWalk::ReportUnreadableFolder(const std::u16string &folder, int error) {
  ++unreadableFolders_;
  const std::u16string reason = platform::ErrorText(error);
  const std::u16string shown = ShowControlCharacters(u"Cannot read folder \"" + folder + u"\". " + reason);
  AddLogEntry(MakeLogRecord(shown, {}, {}, {}, LogEntryKind::Message));
  AddTextLine(shown);
  host_.FolderUnreadable(folder, reason);
}

void FolderWalk::ReportInvalidEscape(const std::u16string &message) {
  // The message ends with the name, which may hold control characters.
  const std::u16string shown = ShowControlCharacters(message);
  AddLogEntry(MakeLogRecord(shown, {}, {}, {}, LogEntryKind::Message));
  AddTextLine(shown);
}

void FolderWalk::AddTextLine(const std::u16string &line) {
  log_.AddLine(line);
  host_.TextLogLineAdded(line);
}

void FolderWalk::AddLogEntry(const TLogRecord &record) {
  try {
    host_.AddLogEntry(record);
  } catch (...) {
    // A line that cannot be added to the view must not end the run.
  }
}

}  // namespace kestrin
