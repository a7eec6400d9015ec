// The window as the host of a run, whatever its toolkit: Start and Stop, the
// options and the folder list read live, the status shown at once, and the
// window's messages pumped while the run walks.
//
// Pumping after every entry keeps the window answering, but each pump costs
// a pass through the toolkit and a relayout of the log view when lines were
// added. So messages are pumped when a few milliseconds have passed since
// the last pump, and the run's new log lines reach the view in batches, now
// and then while the run goes and at its end. Stop, the options and the
// folder list still answer within those few milliseconds.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "FolderList.h"
#include "WindowDesign.h"
#include "log/log_record.h"
#include "rename_engine.h"
#include "run_host.h"

namespace kestrin {

class TWindowRunHost : public RunHost {
 public:
  // The most time between two pumps, and between two batches of log lines.
  static constexpr std::chrono::milliseconds PumpInterval{10};
  static constexpr std::chrono::milliseconds LogBatchInterval{100};

  // The run walks the window's folder list as it stands at each folder.
  TWindowRunHost(RenameEngine &engine, const TFolderList &folders) : Engine_(engine), Folders_(folders) {}

  // The Start button: one run over the folder list. Returns the text for the
  // standard error box when the run ended with an error.
  std::optional<std::u16string> RunFromStartButton();
  // The Stop button.
  void RequestStop() { StopRequested_ = true; }
  bool Running() const { return Running_; }
  bool StopRequested() override { return StopRequested_; }
  size_t FolderCount() final { return Folders_.Count(); }
  std::u16string FolderAt(size_t index) final { return index < Folders_.Count() ? Folders_.Record(index).Path : u""; }
  // The options, read live from their buttons.
  bool RecurseSubfolders() final { return OptionDown(MainWindowDesign::obRecourse); }
  bool UseUnicodeCharacters() final { return OptionDown(MainWindowDesign::obUnicode); }
  bool TestModeOnly() final { return OptionDown(MainWindowDesign::obModeTest); }
  bool DecodeUtf8Sequences() final { return OptionDown(MainWindowDesign::obUtf8); }
  // "Clear The Log": lines the walk found before it go too.
  void DiscardPendingLog() { PendingLog_.clear(); }
  // Lines from elsewhere (a run log opened): during a run they join the
  // run's own in the order they come, otherwise they go to the view at once.
  void AddLogLines(std::vector<TLogRecord> &lines);

 protected:
  // What the view does.
  virtual bool OptionDown(MainWindowDesign::TOptionButton button) const = 0;  // an option button is down
  virtual void RunStarting() = 0;  // busy cursor, Stop enabled, Start disabled
  virtual void RunEnded() = 0;     // progress 0, Stop disabled, Start enabled, cursor back
  virtual void PumpMessages() = 0;  // handle the window's pending messages
  virtual void ShowStatus(const std::u16string &text) = 0;  // shown at once, not at the next pump
  // The progress bar in the range 0..maximum (maximum at least 1).
  virtual void ShowProgress(int position, int maximum) = 0;
  // The bar's width in pixels: a step smaller than a pixel is not shown.
  virtual int ProgressBarPixels() = 0;
  // Appends the lines to the log view, in order; the view may move them out.
  virtual void AppendLogLines(std::vector<TLogRecord> &lines) = 0;

 private:
  void ProcessMessages() final;
  void SetStatus(const std::u16string &text) final { ShowStatus(text); }
  void SetProgress(int64_t position, int64_t maximum) final;
  void AddLogEntry(const TLogRecord &record) final;
  void TextLogLineAdded(const std::u16string &) final {}
  void FlushPendingLog();

  using Clock = std::chrono::steady_clock;
  RenameEngine &Engine_;
  const TFolderList &Folders_;
  bool StopRequested_ = false;
  bool Running_ = false;
  std::vector<TLogRecord> PendingLog_;
  std::optional<Clock::time_point> LastPump_, LastBatch_;
  int ShownMaximum_ = -1, ShownPosition_ = -1;
};

}  // namespace kestrin
