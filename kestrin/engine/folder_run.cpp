// The run: a count pass that sizes the progress bar, a process pass that
// decodes and renames, then the run log file.
//
// The walk goes by handle (platform/folder_chain.h): each folder is opened
// from its parent and each rename made inside its folder, so a tree deeper
// than the longest path the system takes is walked to its end. The path of
// the folder the walk is in is kept beside, for the log lines and messages.
//
// The count pass keeps what it listed, up to kMaxKeptListingBytes, and the
// process pass takes a folder's listing from there when the folder is still
// the same one with the same stamp; any other folder is listed again.
//
// Nothing is allocated for each entry, nor for each folder once the walk has
// been as deep before: a folder is read into the buffer of its depth, and a
// kept listing is copied into large blocks, one after another.

#include <algorithm>
#include <ctime>
#include <deque>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "control_characters.h"
#include "percent_decode.h"
#include "platform/file_system.h"
#include "platform/folder_chain.h"
#include "platform/folder_listing.h"
#include "platform/native_names.h"
#include "rename_engine.h"

namespace kestrin {

// What the count pass may keep of its listings for the process pass.
constexpr size_t kMaxKeptListingBytes = size_t{64} << 20;
// A folder changed this many seconds or less before the run began is listed
// again in any case: a change within a file system's time resolution (two
// seconds on FAT) would leave its stamp as it was.
constexpr int64_t kStampMarginSeconds = 3;

// The entries of one folder as a pass goes through them, wherever they are.
struct ListingView {
  std::u16string_view names;
  std::span<const platform::FolderListing::Entry> entries;

  ListingView() = default;
  explicit ListingView(const platform::FolderListing &listing) : names(listing.names), entries(listing.entries) {}
  std::u16string_view Name(const platform::FolderListing::Entry &entry) const {
    return names.substr(entry.offset, entry.length);
  }
  size_t Bytes() const { return names.size() * sizeof(char16_t) + entries.size_bytes(); }
};

// The listings the count pass keeps, each copied at its own size.
class KeptListingStore {
 public:
  ListingView Keep(const platform::FolderListing &listing) {
    using Entry = platform::FolderListing::Entry;
    auto *entries = static_cast<Entry *>(blocks_.Take(listing.entries.size() * sizeof(Entry), alignof(Entry)));
    std::copy(listing.entries.begin(), listing.entries.end(), entries);
    auto *names =
        static_cast<char16_t *>(blocks_.Take(listing.names.size() * sizeof(char16_t), alignof(char16_t)));
    std::copy(listing.names.begin(), listing.names.end(), names);
    ListingView view;
    view.names = std::u16string_view(names, listing.names.size());
    view.entries = std::span<const Entry>(entries, listing.entries.size());
    return view;
  }
  void Clear() { blocks_.Clear(); }

 private:
  platform::ListingBlocks blocks_;
};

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
  // Decodes, renames or reports one entry; returns its new name when it was
  // renamed, else "" (the walk goes on under the name it has).
  std::u16string HandleEntry(const std::u16string &folder, std::u16string_view name, bool &found);
  // Keeps the count pass's listing of the innermost folder for the process
  // pass when it may; returns where the listing now is.
  ListingView KeepListing(const platform::FolderListing &listing);
  // The kept listing of the innermost folder into listing, when it is still
  // what the folder holds.
  bool TakeKeptListing(ListingView &listing);
  // The buffer that a folder at the walk's present depth is read into,
  // emptied.
  platform::FolderListing &DepthBuffer() {
    while (buffers_.size() <= depth_) buffers_.emplace_back();
    platform::FolderListing &buffer = buffers_[depth_];
    buffer.Clear();
    return buffer;
  }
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
  struct KeptListing {
    platform::FolderStamp stamp;
    ListingView listing;
  };
  std::map<std::pair<uint64_t, uint64_t>, KeptListing> kept_;
  KeptListingStore keptStore_;
  size_t keptBytes_ = 0;
  // How far below its listed folder the walk is, and a listing buffer for
  // each depth (a deque: a buffer stays where it is while deeper ones are
  // added).
  size_t depth_ = 0;
  std::deque<platform::FolderListing> buffers_;
  int64_t runStart_ = 0;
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

  runStart_ = static_cast<int64_t>(std::time(nullptr));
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
    kept_.clear();
    keptStore_.Clear();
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
  platform::FolderListing &read = DepthBuffer();
  const ListingView listing = openError == 0 && chain_.List(read) == 0 ? KeepListing(read) : ListingView(read);
  for (const platform::FolderListing::Entry &entry : listing.entries) {
    if (!entry.isFolder) ++count;
    host_.ProcessMessages();
    log_.SyncIfDue();
    if (host_.StopRequested() || log_.StopRequested()) break;
    const std::u16string_view name = listing.Name(entry);
    if (recurse && entry.isFolder && name != u"." && name != u"..") {
      const int error = chain_.Enter(name);
      ++depth_;
      count += CountFolderFiles(error, recurse);
      --depth_;
      chain_.Leave();
    }
  }
  return count;
}

ListingView FolderWalk::KeepListing(const platform::FolderListing &listing) {
  uint64_t device = 0, inode = 0;
  platform::FolderStamp stamp;
  const ListingView read(listing);
  if (!chain_.Identity(device, inode) || !chain_.Stamp(stamp)) return read;
  if (stamp.modifiedSeconds > runStart_ - kStampMarginSeconds) return read;
  const size_t bytes = read.Bytes();
  if (keptBytes_ + bytes > kMaxKeptListingBytes) return read;
  keptBytes_ += bytes;
  KeptListing &kept = kept_[{device, inode}];
  kept.stamp = stamp;
  kept.listing = keptStore_.Keep(listing);
  return kept.listing;
}

bool FolderWalk::TakeKeptListing(ListingView &listing) {
  uint64_t device = 0, inode = 0;
  platform::FolderStamp stamp;
  if (kept_.empty() || !chain_.Identity(device, inode) || !chain_.Stamp(stamp)) return false;
  const auto kept = kept_.find({device, inode});
  if (kept == kept_.end()) return false;
  const bool same = kept->second.stamp == stamp;
  keptBytes_ -= std::min(keptBytes_, kept->second.listing.Bytes());
  if (same) listing = kept->second.listing;
  kept_.erase(kept);
  return same;
}

int64_t FolderWalk::ProcessFolder(int openError, bool recurse, bool listed) {
  if (!FirstVisit()) return 0;
  const size_t folderLength = folder_.size();
  host_.SetStatus(ShowControlCharacters(folder_));
  // The folder is read in full before anything in it is renamed: an entry
  // renamed during the enumeration could otherwise come back under its new
  // name and be decoded a second time.
  platform::FolderListing &read = DepthBuffer();
  ListingView listing;
  int error = openError;
  if (error == 0 && !TakeKeptListing(listing)) {
    error = chain_.List(read);
    listing = ListingView(read);
  }
  // A listed folder that does not exist is the host's to tell (the window
  // shows its list, kestrin-cli checks its arguments); any other folder that
  // cannot be read is told here, and the walk goes on.
  if (error != 0 && !(listed && !platform::FolderExists(folder_))) ReportUnreadableFolder(folder_, error);

  int64_t found = 0;
  for (const platform::FolderListing::Entry &entry : listing.entries) {
    bool entryFound = false;
    const std::u16string_view name = listing.Name(entry);
    const std::u16string newName = HandleEntry(folder_, name, entryFound);
    const std::u16string_view walkName = newName.empty() ? name : newName;
    if (entryFound) ++found;
    if (!entry.isFolder) host_.SetProgress(++progress_, progressMaximum_);
    host_.ProcessMessages();
    // At most a second of lines is lost to a power cut.
    log_.SyncIfDue();
    if (host_.StopRequested() || log_.StopRequested()) break;
    if (recurse && entry.isFolder && name != u"." && name != u"..") {
      folder_ += walkName;
      folder_ += platform::kPathDelimiter;
      const int enterError = chain_.Enter(walkName);
      ++depth_;
      found += ProcessFolder(enterError, recurse);
      --depth_;
      chain_.Leave();
      folder_.resize(folderLength);
    }
  }
  return found;
}

std::u16string FolderWalk::HandleEntry(const std::u16string &folder, std::u16string_view entryName,
                                       bool &found) {
  // A name without a percent sign decodes to itself and reports nothing.
  if (entryName.find(u'%') == std::u16string_view::npos) return {};
  currentEntryPath_.assign(folder);
  currentEntryPath_ += entryName;
  const Utf8Escapes utf8 = host_.DecodeUtf8Sequences() ? Utf8Escapes::Decoded : Utf8Escapes::Kept;
  std::u16string decoded = PercentDecodeName(entryName, *this, utf8);
  if (decoded == entryName) return {};
  const std::u16string name(entryName);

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
    if (host_.ShowsLogEntries()) AddLogEntry(MakeLogRecord({}, folder, name, decoded, LogEntryKind::Found));
    AddTextLine(FoundLine(folder, name, decoded));
    return {};
  } else {
    renamedLine = RenamedLine(folder, name, decoded);
    log_.WriteAhead(renamedLine);
    if (log_.StopRequested()) return {};  // nothing renamed without its line
    if (const int error = chain_.RenameWithoutReplacing(name, decoded)) failure = platform::ErrorText(error);
  }
  if (!failure) {
    if (host_.ShowsLogEntries()) AddLogEntry(MakeLogRecord({}, folder, name, decoded, LogEntryKind::Renamed));
    log_.AddWrittenAhead(renamedLine);
    host_.TextLogLineAdded(renamedLine);
    return decoded;
  }
  TLogRecord failed = MakeLogRecord({}, folder, name, decoded, LogEntryKind::Failed);
  failed.Reason = *failure;
  AddLogEntry(failed);
  AddTextLine(ErrorRenamingLine(folder, name, decoded));
  host_.RenameFailed(folder + name, decoded, *failure);
  return {};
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
