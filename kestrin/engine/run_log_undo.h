#pragma once
// Undoing whole runs from their run log files: every "Renamed: " line,
// whether a run, an undo or a redo wrote it, is reversed, newest first, so
// that folders renamed with everything in them come back in the reverse of
// the order they went. The same rename as a run's: nothing is ever replaced,
// and the same target names are refused.
//
// A line is not undone, and the reason is reported, when
//  - the name it would give back is taken (TargetExists): something took that
//    name in the meantime, and it stays as it is;
//  - the entry is no longer under the name the line gave it (SourceGone);
//  - the line cannot name the files exactly (NotExact);
//  - its names hold " -> " and the disk cannot tell which rename it was
//    (Ambiguous): it is never guessed;
//  - a newer line about the same entry was not undone (Blocked): what bears
//    that name now is not the entry the older line renamed;
//  - the system or the run's rules refuse the rename (Refused).

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "run_log_reader.h"

namespace kestrin {

enum class UndoFault { None, TargetExists, SourceGone, NotExact, Ambiguous, Blocked, Refused };
inline constexpr size_t kUndoFaultCount = 7;

// What happened to one line.
struct UndoLineOutcome {
  UndoFault fault = UndoFault::None;
  // The text-log line for it: "Renamed: " folder, new name, " -> ", name for
  // an undone line ("Found: " so in test mode), "Error renaming: " for one
  // that is not undone (the line's own text after its folder when the names
  // are not known).
  std::u16string line;
  // For a fault: why, in words ("target exists", the system's text, ...).
  std::u16string reason;
  const LoggedRename *rename = nullptr;
  const RunLogContent *log = nullptr;
};

struct UndoCounts {
  size_t renames = 0;  // "Renamed: " lines met
  size_t undone = 0;   // undone (in test mode: would be)
  std::array<size_t, kUndoFaultCount> faults{};
  size_t Failed() const { return renames - undone; }
};

class UndoHost {
 public:
  virtual ~UndoHost() = default;
  // Read after every line; true ends the undo there.
  virtual bool StopRequested() { return false; }
  // Called once for every line, as it is dealt with, before the next.
  virtual void LineDone(const UndoLineOutcome &outcome) = 0;
};

// Orders the logs newest first: by the time each file was last written (a
// run's file last gets a line before the next run starts), the later
// argument first when two times are equal.
void SortNewestFirst(std::vector<RunLogContent> &logs);

// Goes through the lines as an undo would, on a picture of the disk that
// follows the renames it would make, and renames nothing: what an undo would
// meet. With a host, each line's outcome is reported to it (test mode).
UndoCounts PlanUndo(const std::vector<RunLogContent> &logs, UndoHost *host = nullptr);

// Carries the undo out, newest line first, reporting each line to the host.
UndoCounts CarryOutUndo(const std::vector<RunLogContent> &logs, UndoHost &host);

// "target exists", "source gone", ... for the summary of an undo.
const char16_t *UndoFaultText(UndoFault fault);

}  // namespace kestrin
