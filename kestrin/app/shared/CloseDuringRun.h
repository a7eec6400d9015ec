// TCloseDuringRun: the main window closed while a run walks. The settings
// are written at the close itself, the run goes on to its end (its log file
// included), and the window closes then, without writing the settings again.
#pragma once

namespace kestrin {

class TCloseDuringRun {
 public:
  // Whether this close writes the settings: every close but the one
  // carried out after the run.
  bool SettingsDue() const { return !CarryingOut_; }

  // The window is asked to close. True when it may close now; during a run
  // the close waits for the run's end.
  bool CloseRequested(bool running) {
    if (!running) return true;
    Waiting_ = true;
    return false;
  }

  // A run started from the Start button has returned. True when the window
  // must close now; that close is then being carried out.
  bool RunReturned(bool running) {
    if (!Waiting_ || running) return false;
    Waiting_ = false;
    CarryingOut_ = true;
    return true;
  }

 private:
  bool Waiting_ = false;      // the window was closed during a run
  bool CarryingOut_ = false;  // that close is being carried out now
};

}  // namespace kestrin
