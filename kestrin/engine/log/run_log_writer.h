#pragma once
// The record a run keeps: its text log in memory and the run log file each
// line reaches as it is added. One writer lives as long as its host's
// engine: the name of the latest run's file, and how long this writer left
// it, outlast the run, so that an undo or redo after it goes into that file.
//
// A rename's line reaches the run's file before the rename (WriteAhead).
// Other lines wait in a buffer and reach the file together: before the next
// rename's line, when 64 KiB of them have gathered, at least once a second
// (SyncIfDue) and at the save step. A process killed part-way has then logged
// every rename it made, and loses at most a second of the other lines, as a
// power cut does. The first write that fails is kept (WriteError) and asks
// the walk to stop (StopRequested): no rename is made without its line on the
// disk.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "run_log_file.h"
#include "text_log.h"

namespace kestrin {

class RunLogWriter {
 public:
  // folder: where run log files go, ending with the path delimiter.
  explicit RunLogWriter(std::u16string folder) : folder_(std::move(folder)) {}

  const std::u16string &Folder() const { return folder_; }
  void SetFolder(std::u16string folder) { folder_ = std::move(folder); }

  // The start of a run: the text log cleared, and the run's own dated file
  // made in the folder ("Process <date time>.log", " (2)", " (3)", ... when
  // another run's file has that name), which FileName names from now on. If
  // the folder cannot be made, FileName names the folder. Returns why the
  // file could not be made; the run may go on without it and is saved whole
  // at its end (FinishRun).
  std::optional<std::u16string> StartRun();

  // A line of the run: added to the text log and written to the run's file.
  void AddLine(const std::u16string &line);
  // The line of a rename, written to the run's file before the rename is
  // made, so that a process killed between the two has still logged it. Once
  // the rename is made, AddWrittenAhead adds it to the text log and counts it
  // in the file; for a rename that failed, the next AddLine (its "Error
  // renaming: " line) takes its place.
  void WriteAhead(const std::u16string &line);
  void AddWrittenAhead(const std::u16string &line);

  // Writes the waiting lines to the run's file, and pushes the file to the
  // disk, when a second has passed since the last time, so that at most a
  // second of them is lost to a kill or a power cut.
  void SyncIfDue();
  // True once a write to the run's file failed: the walk stops.
  bool StopRequested() const { return stopRequested_; }
  // The first failed write of the running run's file.
  const std::optional<std::u16string> &WriteError() const { return writeError_; }
  // True from StartRun to FinishRun when the run's file could be made.
  bool IsRunFileOpen() const { return file_.IsOpen(); }

  // The save step of a run ("Saving log..."): the run's file pushed to the
  // disk and closed, or, when it could not be made at the start, the whole
  // text log saved in a new dated file. Returns the error text.
  std::optional<std::u16string> FinishRun();

  // The line of an undo or redo ("Undo/Do This Rename"): added to the text
  // log, which is saved to FileName(). Returns the error text when it could
  // not be saved (the rename stands).
  std::optional<std::u16string> AddUndoLine(const std::u16string &line);

  const TextLog &Text() const { return textLog_; }
  // The latest run's log file ("" before the first run, or the log folder
  // when the run could not make it).
  const std::u16string &FileName() const { return fileName_; }

 private:
  // Writes the waiting lines to the run's file.
  void WriteWaiting();
  void Keep(std::optional<std::u16string> error);
  std::optional<std::u16string> SaveWholeInNewFile();
  std::optional<std::u16string> SaveAfterUndo(const std::u16string &line);

  std::u16string folder_;
  TextLog textLog_;
  std::u16string fileName_;
  // The running run's log file, open from its start to its save step.
  RunLogFile file_;
  // Lines added since the last write to the file, in its encoding.
  std::string waiting_;
  std::chrono::steady_clock::time_point lastWrite_{};
  std::optional<std::u16string> writeError_;
  bool stopRequested_ = false;
  // The length FileName() had when this writer last wrote it whole, so that
  // an undo or redo after the run can add its line at the end instead of
  // writing the file anew.
  std::optional<uint64_t> savedSize_;
};

}  // namespace kestrin
