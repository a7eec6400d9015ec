// The Win32 window as the host of a run (WindowRunHost.h): Start and Stop,
// the options read live from the tool bar, the status and progress shown at
// once, the window's messages pumped while the run walks.
#include "FormMain.h"

#include "resource.h"

void TFormMain::ButtonProcessClick() {
  const std::optional<std::u16string> error = RunFromStartButton();
  if (error) ShowStandardError(std::wstring(error->begin(), error->end()));
  // Decline during the run stopped it; the program ends now.
  if (CloseDuringRun_.EndIfDeclined()) return;
  // A window closed during the run wrote its settings then, and closes now
  // that the run is over.
  if (Handle_ && CloseDuringRun_.RunReturned(Running())) DestroyWindow(Handle_);
}

void TFormMain::ButtonStopClick() { RequestStop(); }



void TFormMain::RunStarting() {
  Busy_ = true;
  SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
  EnableWindow(ButtonStop, TRUE);
  // The focus never stays on a disabled button.
  if (GetFocus() == ButtonProcess) SetFocus(ButtonStop);
  EnableWindow(ButtonProcess, FALSE);
}

void TFormMain::RunEnded() {
  SendMessageW(ProgressBar, PBM_SETPOS, 0, 0);
  EnableWindow(ButtonProcess, TRUE);
  if (GetFocus() == ButtonStop) SetFocus(ButtonProcess);
  EnableWindow(ButtonStop, FALSE);
  Busy_ = false;
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void TFormMain::PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the program's own loop, after the run.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchWithKeys(message);
  }
}

void TFormMain::ShowStatus(const std::u16string &text) {
  SetWindowTextW(LabelStatus, std::wstring(text.begin(), text.end()).c_str());
  // Shown now, not when the run next pumps messages.
  UpdateWindow(LabelStatus);
}

void TFormMain::ShowProgress(int position, int maximum) {
  SendMessageW(ProgressBar, PBM_SETRANGE32, 0, maximum);
  SendMessageW(ProgressBar, PBM_SETPOS, position, 0);
}

int TFormMain::ProgressBarPixels() {
  RECT bar{};
  GetClientRect(ProgressBar, &bar);
  return bar.right;
}

void TFormMain::AppendLogLines(std::vector<kestrin::TLogRecord> &lines) {
  Log_.insert(Log_.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  // The view asks for the text of the lines it shows; it only learns the count.
  ListView_SetItemCountEx(VirtualStringTreeLog, Log_.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}
