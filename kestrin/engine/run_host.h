#pragma once
// What a front end (the window, kestrin-cli) gives a run and receives from it.
// The engine calls these on the host's own thread, in the order the run goes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "log/log_record.h"

namespace kestrin {

class RunHost {
 public:
  virtual ~RunHost() = default;

  // The folder list, read between listed folders: the run keeps its place by
  // position, so folders added or removed during a run are seen at the next
  // listed folder. Each path should end with '/'; the run adds it if missing.
  virtual size_t FolderCount() = 0;
  virtual std::u16string FolderAt(size_t index) = 0;

  // The three options, read while the run goes on: recursion once per listed
  // folder in each pass, the other two for every entry whose name changes.
  virtual bool RecurseSubfolders() = 0;
  virtual bool UseUnicodeCharacters() = 0;
  virtual bool TestModeOnly() = 0;
  // "Decode UTF-8 sequences", read for every entry before its name is decoded.
  // Off for a host that does not offer the option.
  virtual bool DecodeUtf8Sequences() { return false; }

  // Called after every directory entry of both passes; a window handles its
  // pending events here, which may set the stop flag or change the options.
  virtual void ProcessMessages() = 0;
  // The stop flag, read after every entry. The host clears it before Run.
  virtual bool StopRequested() = 0;

  // The status text: "Counting files...", "Processing files...", each folder
  // of the walk, "Saving log...", "Found: N files.". Show it at once.
  virtual void SetStatus(const std::u16string &text) = 0;
  // The progress bar. Count pass: one step per listed folder; process pass:
  // one step per file (not per folder); back to 0 when the run ends.
  virtual void SetProgress(int64_t position, int64_t maximum) = 0;

  // A new line at the end of the rename log. Exceptions thrown here are
  // swallowed by the run.
  virtual void AddLogEntry(const TLogRecord &record) = 0;
  // False for a host that shows no log entries (AddLogEntry does nothing):
  // the run then makes no record of a found or renamed entry for it.
  virtual bool ShowsLogEntries() { return true; }
  // A line the run has just added to the text log (and to its run log file).
  virtual void TextLogLineAdded(const std::u16string &line) = 0;

  // True for a host that renames nothing without a record: when the run log
  // file cannot be created the run does not start (RunOutcome::LogSaveFailed).
  // The window runs without one and reports at the end. For every host, a
  // write to the run log file that fails stops the walk there, as if Stop
  // were pressed: no rename is made without its line on the disk.
  virtual bool RunsOnlyWithRunLog() { return false; }

  // A rename of the run that failed or was refused, told just after its
  // "Error renaming: " line: the entry's path, the name it was to get, and
  // why, in words ("File exists", a refused name's rule, ...).
  virtual void RenameFailed(const std::u16string & /*path*/, const std::u16string & /*newName*/,
                            const std::u16string & /*reason*/) {}

  // A folder the walk could not open or list to its end (its path, and why
  // in words), told just after the message line that logs it: "Cannot read
  // folder "<path>". <reason>". The walk goes on with the next folder.
  virtual void FolderUnreadable(const std::u16string & /*folder*/, const std::u16string & /*reason*/) {}
};

}  // namespace kestrin
