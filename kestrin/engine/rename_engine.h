#pragma once
// The renaming engine: a run over the host's folder list, the text log with its
// run log file, and "Undo/Do This Rename" on one line of the rename log.
//
// A host keeps one RenameEngine for its lifetime (its RunLogWriter holds the
// text log and the name of the latest run log file) and the TLogRecords it
// received.

#include <cstdint>
#include <optional>
#include <string>

#include "log/log_record.h"
#include "log/run_log_writer.h"
#include "log/text_log.h"
#include "rename_rules.h"
#include "run_host.h"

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

  const TextLog &GetTextLog() const { return log_.Text(); }
  // The latest run's log file, from the start of that run on ("" before the
  // first run); the log folder when the run could not make it.
  const std::u16string &LogFileName() const { return log_.FileName(); }
  // The folder of run log files, ending with the path delimiter.
  const std::u16string &LogFolder() const { return log_.Folder(); }
  void SetLogFolder(std::u16string folder);
  bool IsRunning() const { return running_; }

  // "Logs/" ("Logs\" on Windows) beside the program, or the user's state
  // folder when installed (data_folders.h).
  static std::u16string DefaultLogFolder();

 private:
  RunLogWriter log_;
  bool running_ = false;
};

}  // namespace kestrin
