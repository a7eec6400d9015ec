/*
 * Plans and carries out the undo of a loaded run log. Plan reads the log and computes counts
 * without renaming anything. CarryOut performs that plan through a host that records each line in
 * a new dated undo log and collects the view's lines. CarryOut needs a Plan first and uses it up.
 */
#include "UndoAll.h"

#include "log/run_log_file.h"

namespace kestrin {
namespace {

std::u16string Number(size_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Logs each line before its rename, as kestrin-cli --undo does, and keeps
// the view's lines.
class TUndoAllHost : public UndoHost {
 public:
  TUndoAllHost(RunLogFile &log, std::vector<TLogRecord> &lines) : Log_(log), Lines_(lines) {}
  bool StopRequested() override { return Log_.Error().has_value(); }
  bool BeforeRename(const std::u16string &line) override {
    AheadLine_ = line;
    // The result is true only when writing the line ahead failed.
    return !Log_.WriteAhead(line);
  }
  void LineDone(const UndoLineOutcome &outcome) override {
    // A line that was written ahead in BeforeRename is committed. A line with no BeforeRename
    // call, or with different text, is appended whole instead.
    if (!AheadLine_.empty() && outcome.line == AheadLine_) Log_.CommitAhead();
    else Log_.AppendLine(outcome.line);
    AheadLine_.clear();
    Log_.SyncIfDue();
    Lines_.push_back(UndoLineRecord(outcome));
  }

 private:
  RunLogFile &Log_;
  std::vector<TLogRecord> &Lines_;
  std::u16string AheadLine_;
};

}  // namespace

TLogRecord UndoLineRecord(const UndoLineOutcome &outcome) {
  // Only a line that was carried out without fault, with its split and rename, becomes a file
  // entry. Every other outcome becomes a message line, with its reason in parentheses when there
  // is a fault.
  if (outcome.fault == UndoFault::None && !outcome.neverCarriedOut && outcome.split && outcome.rename)
    // Back under its old name: "Undo/Do This Rename" on it redoes the rename.
    return MakeLogRecord(u"", outcome.rename->folder, outcome.split->newName, outcome.split->name,
                         LogEntryKind::Renamed);
  TLogRecord record = MakeLogRecord(
      outcome.fault == UndoFault::None ? outcome.line : outcome.line + u" (" + outcome.reason + u")", u"", u"", u"",
      LogEntryKind::Message);
  if (outcome.neverCarriedOut) record.ImageIndex = kImageRenamed;
  return record;
}

TUndoAllPlan TLoadedRun::Plan() {
  TUndoAllPlan plan;
  // The previous plan is cleared first, so any error below leaves CarryOut with nothing to do.
  Planned_.reset();
  Logs_.clear();
  if (Path_.empty()) {
    plan.Error = u"No run log is loaded.";
    return plan;
  }
  Logs_.emplace_back();
  if (std::optional<std::u16string> error = ReadRunLog(Path_, Logs_.back())) {
    plan.Error = *error;
    return plan;
  }
  if (!Logs_.back().isRunLog) {
    plan.Error = Path_ + u" is not a run log.";
    return plan;
  }
  plan.Counts = PlanUndo(Logs_);
  Planned_ = plan.Counts;
  const std::u16string faults = UndoFaultSummary(plan.Counts);
  // Example: 3 renames with no faults gives "Undo of 3 renames from <path>, newest first.", then
  // "Nothing stands in the way." and the question.
  plan.Text = u"Undo of " + Number(plan.Counts.renames) + u" renames from " + Path_ + u", newest first.\n" +
              (faults.empty() ? std::u16string(u"Nothing stands in the way.") : u"Not undoable: " + faults + u".") +
              u"\n\nUndo them?";
  return plan;
}

TUndoAllOutcome TLoadedRun::CarryOut(const std::u16string &logFolder) {
  TUndoAllOutcome outcome;
  if (!Planned_) return outcome;
  const UndoCounts plan = *Planned_;
  // The plan is used up here, so a second CarryOut without a new Plan does nothing.
  Planned_.reset();
  RunLogFile log;
  std::u16string logName;
  if (std::optional<std::u16string> error = CreateDatedLogFile(log, u"Undo ", logFolder, logName)) {
    outcome.Error = *error + u" Nothing was undone.";
    outcome.Status = u"Undone: 0 of " + Number(plan.renames) + u" renames.";
    return outcome;
  }
  TUndoAllHost host(log, outcome.Lines);
  const UndoCounts done = CarryOutUndo(Logs_, host);
  std::optional<std::u16string> logError = log.Error();
  // An error seen while writing takes precedence over one from closing the log.
  if (std::optional<std::u16string> closeError = log.Close(); closeError && !logError) logError = closeError;
  outcome.Status = u"Undone: " + Number(done.undone) + u" of " + Number(plan.renames) + u" renames.";
  if (logError) outcome.Error = *logError;
  else if (done.undone != plan.renames || done.renames != plan.renames)
    outcome.Error = u"Not undone: " + Number(plan.renames - done.undone) + u" of " + Number(plan.renames) +
                    u" renames (" + UndoFaultSummary(done) + u"). The log view names each line and why.";
  return outcome;
}

}  // namespace kestrin
