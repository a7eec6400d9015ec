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
  bool Waiting_ = false;      // the window was closed during a run
  bool CarryingOut_ = false;  // that close is being carried out now
  bool Declined_ = false;     // Decline was pressed during a run
};

}  // namespace kestrin
