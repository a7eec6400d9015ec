// TCloseDuringRun: the main window closed while a run walks. The settings
// are written at the close itself, the run goes on to its end (its log file
// included), and the window closes then, without writing the settings again.
//
// Decline in the About box ends the program instead, with the settings
// written as at a close. During a run it does not wait for the run's end:
// the view stops the run at the entry in hand (the run saves and closes its
// log file as at any stop), and the program ends as soon as the run has
// returned.
#pragma once

#include <functional>
#include <utility>

namespace kestrin {

// What a Decline asks of the view, set once by the view that owns the state.
struct TDeclineActions {
  std::function<bool()> running;        // whether a run walks now
  std::function<void()> stopRun;        // stop it at the entry in hand
  std::function<void()> writeSettings;  // the settings, as at a close
  std::function<void()> endProgram;     // leave the toolkit's event loop
};

class TCloseDuringRun {
 public:
  explicit TCloseDuringRun(TDeclineActions actions = {}) : Actions_(std::move(actions)) {}

  // Decline was pressed: the program ends now, or, during a run, the run is
  // stopped and the program ends when it returns (EndIfDeclined).
  void Decline() {
    if (DeclineRequested(Actions_.running())) EndProgram();
    else Actions_.stopRun();
  }

  // A run has returned. True when a Decline waited for it and the program
  // has been ended; the view does nothing more then.
  bool EndIfDeclined() {
    if (!EndDue(Actions_.running())) return false;
    EndProgram();
    return true;
  }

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

  // Decline was pressed. True when the program ends now (EndingProgram);
  // false during a run: the view stops it, and the program ends when
  // EndDue says so.
  bool DeclineRequested(bool running) {
    if (!running) return true;
    Declined_ = true;
    return false;
  }

  // A run has returned. True when a Decline waits for it: the program ends
  // now (EndingProgram). Checked before RunReturned.
  bool EndDue(bool running) {
    if (!Declined_ || running) return false;
    Declined_ = false;
    return true;
  }

  // The program ends after a Decline; the view has written the settings if
  // they were due. A close that follows (the toolkit closing its windows)
  // closes at once and writes nothing again.
  void EndingProgram() {
    Waiting_ = false;
    CarryingOut_ = true;
  }

 private:
  // Decline carried out: the settings written if due, then the program ends.
  void EndProgram() {
    if (SettingsDue()) Actions_.writeSettings();
    EndingProgram();
    Actions_.endProgram();
  }

  TDeclineActions Actions_;
  bool Waiting_ = false;      // the window was closed during a run
  bool CarryingOut_ = false;  // that close is being carried out now
  bool Declined_ = false;     // Decline was pressed during a run
};

}  // namespace kestrin
