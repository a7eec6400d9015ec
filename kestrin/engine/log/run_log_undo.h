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
//  - the system or the run's rules refuse the rename (Refused);
//  - it is the file's cut last line (CutLine): the writer never finished it.
//
// A line whose new name is absent and whose old name is present was never
// carried out (a run or an undo killed between writing the line and making
// the rename): the entry is where the undo would put it, so the line counts
// as undone already, and is reported as never carried out.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "run_log_reader.h"

namespace kestrin {

enum class UndoFault { None, TargetExists, SourceGone, NotExact, Ambiguous, Blocked, Refused, CutLine };
inline constexpr size_t kUndoFaultCount = 8;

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
  // No fault, nothing renamed: the line was never carried out, and line is
  // "Never carried out: " folder, name, " -> ", new name.
  bool neverCarriedOut = false;
  const LoggedRename *rename = nullptr;
  const RunLogContent *log = nullptr;
  // The reading of the line the undo acted on (or tried to), when known.
  const RenameSplit *split = nullptr;
};

struct UndoCounts {
  size_t renames = 0;  // "Renamed: " lines met
  size_t undone = 0;   // undone (in test mode: would be), never carried out included
  size_t neverCarriedOut = 0;
  std::array<size_t, kUndoFaultCount> faults{};
  size_t Failed() const { return renames - undone; }
};

class UndoHost {
 public:
  virtual ~UndoHost() = default;
  // Read after every line; true ends the undo there.
  virtual bool StopRequested() { return false; }
  // Called just before each rename with the line that will record it
  // ("Renamed: " folder, new name, " -> ", name): a host that keeps a log
  // writes it there first, so that an undo killed part-way has logged every
  // rename it made. False when the line could not be written: the rename is
  // not made and the undo ends there (no LineDone for that line). Otherwise
  // LineDone follows, with the line for a rename made, or an "Error
  // renaming: " line for one that failed, which takes the written line's
  // place.
  virtual bool BeforeRename(const std::u16string & /*line*/) { return true; }
  // Called once for every line, as it is dealt with, before the next.
  virtual void LineDone(const UndoLineOutcome &outcome) = 0;
};

// Orders the logs newest first, by what they hold, never by their file
// times: a log with a line whose new name is the old name of another log's
// line ran before that log; logs that do not build on each other so go by
// the start time their file names carry ("Process <date time>.log", " (2)"
// for the next of the same second). Returns why, and leaves the logs as they
// are, when they cannot be ordered: their lines build on each other in a
// circle, or two of them neither build on each other nor carry a start time
// that tells them apart.
std::optional<std::u16string> OrderNewestFirst(std::vector<RunLogContent> &logs);

// Goes through the lines as an undo would, on a picture of the disk that
// follows the renames it would make, and renames nothing: what an undo would
// meet. With a host, each line's outcome is reported to it (test mode).
UndoCounts PlanUndo(const std::vector<RunLogContent> &logs, UndoHost *host = nullptr);

// Carries the undo out, newest line first, reporting each line to the host.
UndoCounts CarryOutUndo(const std::vector<RunLogContent> &logs, UndoHost &host);

// "target exists", "source gone", ... for the summary of an undo.
const char16_t *UndoFaultText(UndoFault fault);

// The problems counted, "1 target exists, 2 source gone", or nothing when
// there are none.
std::u16string UndoFaultSummary(const UndoCounts &counts);

}  // namespace kestrin
