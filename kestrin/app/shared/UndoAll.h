// "Undo All" in the log view's menu: the run loaded by "File > Open Run
// Log..." taken back whole, as kestrin-cli --undo does: the same plan said
// first, then every line undone newest first, each logged in the window's
// run log folder ("Undo <date time>.log") before its rename is made.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_record.h"
#include "log/run_log_reader.h"
#include "log/run_log_undo.h"

namespace kestrin {

inline constexpr std::u16string_view UndoAllCaption = u"Undo All";

// What the view asks before it goes on: Text in a box with Yes and No.
struct TUndoAllPlan {
  std::optional<std::u16string> Error;  // the log cannot be read: the standard error box, nothing more
  std::u16string Text;
  UndoCounts Counts;
};

// What the view shows afterwards.
struct TUndoAllOutcome {
  std::vector<TLogRecord> Lines;       // for the log view, in the order they were dealt with
  std::u16string Status;               // "Undone: N of M renames."
  std::optional<std::u16string> Error;  // for the standard error box: what was not undone, or why it stopped
};

class TLoadedRun {
 public:
  // The run log a view has just loaded; "Undo All" acts on the last one.
  void Loaded(std::u16string path) { Path_ = std::move(path); }
  // "Clear The Log": the loaded run goes with its lines.
  void Forget() { Path_.clear(); }
  bool HasRun() const { return !Path_.empty(); }
  const std::u16string &Path() const { return Path_; }

  // Reads the run log again (as it is now) and plans its undo on a picture
  // of the disk, renaming nothing.
  TUndoAllPlan Plan();
  // Carries out the undo planned last, logging it in logFolder. Without a
  // plan (or a loaded run), does nothing.
  TUndoAllOutcome CarryOut(const std::u16string &logFolder);

 private:
  std::u16string Path_;
  std::vector<RunLogContent> Logs_;
  std::optional<UndoCounts> Planned_;
};

// The log view's line for one undone (or not undone) line.
TLogRecord UndoLineRecord(const UndoLineOutcome &outcome);

}  // namespace kestrin
