/*
 * Runs the rename engine on the window's behalf and limits how much window work the run causes.
 * RunFromStartButton resets the run state and lets the view show a busy state. It then lets
 * Engine_.Run call back into ProcessMessages, SetProgress and AddLogEntry. During a run, log
 * records collect in PendingLog_ and reach the view in batches from ProcessMessages and once at
 * the end. Progress is scaled to int and repainted only when it moves by about a pixel.
 */
#include "WindowRunHost.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/native_names.h"

namespace kestrin {

std::optional<std::u16string> TWindowRunHost::RunFromStartButton() {
  if (Running_) return std::nullopt;  // runs never nest
  StopRequested_ = false;
  Running_ = true;
  // Clearing both times makes the first ProcessMessages call pump and flush at once. The -1 values
  // make the first SetProgress always show.
  LastPump_.reset();  // the first entry pumps at once
  LastBatch_.reset();
  ShownMaximum_ = ShownPosition_ = -1;
  RunStarting();

  RunResult result;
  // An exception escaping the engine is reported as a failed log save, with the exception's text
  // as its message.
  try {
    result = Engine_.Run(*this);
  } catch (const std::exception &e) {
    result.outcome = RunOutcome::LogSaveFailed;
    result.errorMessage = platform::FromNativeName(e.what());
  }

  // Flushing while Running_ is still true sends every line of the run to the view before RunEnded
  // restores the buttons.
  FlushPendingLog();
  Running_ = false;
  RunEnded();
  if (result.outcome == RunOutcome::Completed) return std::nullopt;
  std::u16string message = result.errorMessage;
  if (result.logSaveError) message += u'\n' + *result.logSaveError;
  return message;
}

void TWindowRunHost::ProcessMessages() {
  const Clock::time_point now = Clock::now();
  // Calls that come within PumpInterval (10 ms) of the last pump return at once.
  if (LastPump_ && now - *LastPump_ < PumpInterval) return;
  if (!LastBatch_ || now - *LastBatch_ >= LogBatchInterval) {
    FlushPendingLog();
    LastBatch_ = now;
  }
  PumpMessages();
  LastPump_ = Clock::now();
}

void TWindowRunHost::SetProgress(int64_t position, int64_t maximum) {
  // The bar counts in int; a larger total is shown in proportion.
  int64_t divisor = 1;
  while (maximum / divisor > INT_MAX) divisor *= 2;
  // A maximum of 0 or less becomes 1, so the view always gets a range of at least 0..1.
  const int scaledMaximum = static_cast<int>(std::max<int64_t>(maximum / divisor, 1));
  const int value = static_cast<int>(std::clamp<int64_t>(position / divisor, 0, scaledMaximum));
  // Reaching 0 or the full bar always repaints, even by a small step.
  if (ShownMaximum_ == scaledMaximum && value != 0 && value != scaledMaximum) {
    // A bar repaints when its position changes; a step smaller than a pixel
    // changes nothing on screen, so it is left for a later step.
    const int64_t step = std::abs(int64_t{value} - ShownPosition_);
    // For example, with a scaled maximum of 1000 and a 200-pixel bar, a step of 4 (4 × 200 = 800 <
    // 1000) is held back, while a step of 5 is shown.
    if (step * std::max(ProgressBarPixels(), 1) < scaledMaximum) return;
  }
  if (value == ShownPosition_ && scaledMaximum == ShownMaximum_) return;
  ShownMaximum_ = scaledMaximum;
  ShownPosition_ = value;
  ShowProgress(value, scaledMaximum);
}

void TWindowRunHost::AddLogEntry(const TLogRecord &record) {
  if (Running_) {
    PendingLog_.push_back(record);
  } else {
    // The view may move lines out, so the caller's record is copied into a vector of one.
    std::vector<TLogRecord> one{record};
    AppendLogLines(one);
  }
}

void TWindowRunHost::AddLogLines(std::vector<TLogRecord> &lines) {
  if (Running_) {
    // The lines are moved, and the caller's vector is left empty in both branches.
    PendingLog_.insert(PendingLog_.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    lines.clear();
  } else {
    AppendLogLines(lines);
  }
}

void TWindowRunHost::FlushPendingLog() {
  if (PendingLog_.empty()) return;
  AppendLogLines(PendingLog_);
  PendingLog_.clear();
}

}  // namespace kestrin
