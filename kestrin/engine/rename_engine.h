#pragma once
// The renaming engine: a run over the host's folder list, the text log with its
// run log file, and "Undo/Do This Rename" on one line of the rename log.
//
// A host keeps one RenameEngine for its lifetime (the text log and the name of
// the latest run log file live here) and the TLogRecords it received.

#include <cstdint>
#include <optional>
#include <string>

#include "log_record.h"
#include "run_host.h"
#include "run_log_file.h"
#include "text_log.h"

namespace kestrin {

enum class RunOutcome {
  Completed,       // status ends as "Found: N files."
  EndOfNameError,  // a name ended inside an escape; errorMessage holds the text
  LogSaveFailed,   // the run log file could not be written; errorMessage says why
                   // (the walk stopped at the failed write, or, for a host that
                   // runs only with a run log, the run did not start)
};

struct RunResult {
  RunOutcome outcome = RunOutcome::Completed;
  int64_t filesTotal = 0;  // files counted by the count pass
  int64_t found = 0;       // entries whose decoded name differed
  // Folders the walk could not open or list (each told to the host with
  // RunHost::FolderUnreadable and logged as a message line).
  int64_t unreadableFolders = 0;
  // For the error box: the end-of-name message followed by the entry's full
  // path, or the save error.
  std::u16string errorMessage;
  // EndOfNameError only: set if the text log of the run so far could not be
  // saved either.
  std::optional<std::u16string> logSaveError;
  // LogSaveFailed: the run did not start for want of its run log file
  // (nothing renamed; only a host that runs only with one), or its walk
  // stopped at a failed write to it (any host).
  bool notStarted = false;
  bool stoppedForRunLog = false;
};

enum class UndoOutcome {
  NotAFileLine,  // a message line: nothing happens
  TargetExists,  // a file of the wanted name exists: show dialogText, nothing changed
  Renamed,       // renamed; the record's names swapped, icon 0
  Failed,        // refused or failed; the record's icon is 2, names unchanged
};

struct UndoResult {
  UndoOutcome outcome = UndoOutcome::NotAFileLine;
  // TargetExists: "File with a same name already exists!" CR LF path, for an
  // error dialog with one OK button.
  std::u16string dialogText;
  // Renamed, Failed: the line added to the text log.
  std::u16string textLogLine;
  // Failed: why, in words (as RunHost::RenameFailed gives it).
  std::u16string failureReason;
  // Renamed, Failed: the error text if saving the text log to LogFileName()
  // failed (for the standard error box); the rename stands.
  std::optional<std::u16string> saveError;
};

class RenameEngine {
 public:
  // logFolder: where run log files go; empty means DefaultLogFolder().
  explicit RenameEngine(std::u16string logFolder = {});

  // One run over the host's folder list (the Start button). Clears the text
  // log first and creates the run's own log file, which every text-log line
  // reaches as it is added; the host's rename log keeps its earlier lines.
  RunResult Run(RunHost &host);

  // "Undo/Do This Rename" on one record of the rename log: renames
  // Folder + NewName to Folder + OriginalName, never replacing anything, and
  // updates the record. Adds a text-log line and saves the text log to
  // LogFileName(). Usable at any time, also while a run pumps messages: the
  // line then goes into the running run's file. Before any run (on lines
  // loaded from a run log file) the first undo or redo creates a dated run
  // log file, as a run would, and LogFileName() names it.
  UndoResult UndoDoThisRename(TLogRecord &record);

  const TextLog &GetTextLog() const { return textLog_; }
  // The latest run's log file, from the start of that run on ("" before the
  // first run); the log folder when the run could not make it.
  const std::u16string &LogFileName() const { return logFileName_; }
  // The folder of run log files, ending with the path delimiter.
  const std::u16string &LogFolder() const { return logFolder_; }
  void SetLogFolder(std::u16string folder);
  bool IsRunning() const { return running_; }

  // "Logs/" ("Logs\" on Windows) beside the program, or the user's state
  // folder when installed (data_folders.h).
  static std::u16string DefaultLogFolder();

 private:
  friend class FolderWalk;
  // writtenAhead: the line went to the run's file before its rename
  // (WriteRenameAhead) and is only counted now.
  void AddTextLine(RunHost *host, std::u16string line, bool writtenAhead = false);
  void WriteRenameAhead(RunHost *host, const std::u16string &line);
  std::optional<std::u16string> OpenRunLog();
  std::optional<std::u16string> FinishRunLog();
  std::optional<std::u16string> SaveRunLog();
  std::optional<std::u16string> SaveAfterUndo(const std::u16string &line);

  TextLog textLog_;
  std::u16string logFileName_;
  std::u16string logFolder_;
  bool running_ = false;
  // The running run's log file, open from its start to its save step.
  RunLogFile runLog_;
  // The first failed write of the running run's log file.
  std::optional<std::u16string> runLogWriteError_;
  // Set when the run's log file failed and the host runs only with one.
  bool stopForRunLog_ = false;
  // The length LogFileName() had when this engine last wrote it whole, so
  // that an undo or redo after the run can add its line at the end instead of
  // writing the file anew.
  std::optional<uint64_t> savedSize_;
};

// A target name the run refuses to hand to the platform: it holds '\', '/',
// the code unit 0 or another control character (U+0001..U+001F, U+007F,
// U+0080..U+009F), or this system never allows it (on Windows < > : " | ? *,
// a name ending in a blank or a dot, which Windows would cut off, and the
// device names CON, NUL.txt, ...). Test mode applies the same refusals, so
// that what it reports is what a real run would do. The target platform
// refuses control characters in names, and here a line feed or a next line
// in a name would split its line of the run log file.
bool IsRefusedTargetName(const std::u16string &name);
// Why the name is refused, in words, or "" when it is not.
std::u16string RefusedTargetNameReason(const std::u16string &name);

// Why a rename of folder + name cannot be made although its new name is
// allowed, in words, or "": its run log line would not name the entry
// exactly. A control character (C0 or C1) in the folder's path or in the
// name is written as its visible symbol and the line is marked inexact, so
// nothing could undo the rename from its log; the run refuses it instead.
std::u16string UnloggablePathReason(const std::u16string &folder, const std::u16string &name);

// Renames folder + from to folder + to, never replacing anything, unless the
// new name is refused. Returns nothing on success, else why it failed.
std::optional<std::u16string> RenameInFolder(const std::u16string &folder,
                                             const std::u16string &from,
                                             const std::u16string &to);

}  // namespace kestrin
