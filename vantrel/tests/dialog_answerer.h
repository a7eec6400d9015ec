// A watcher thread that answers one of the system's dialogs as a user
// would: for tests that show real dialogs (Wine's, under Xvfb).
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// EnumWindows callback of OwnWindows: collects the visible windows of this
// process. A free CALLBACK function, since a lambda converts only to the
// default calling convention, which is not stdcall on 32-bit Windows.
inline BOOL CALLBACK CollectOwnWindow(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(window)) {
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    reinterpret_cast<std::vector<std::pair<HWND, std::wstring>> *>(found)->emplace_back(window, caption);
  }
  return TRUE;
}

// The visible top-level windows of this process, with their captions.
inline std::vector<std::pair<HWND, std::wstring>> OwnWindows() {
  std::vector<std::pair<HWND, std::wstring>> windows;
  EnumWindows(CollectOwnWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// Waits for the dialog, a window of this process (other than the one
// given, the dialog's owner), and sends it the command (IDOK, IDCANCEL) as
// its button would, after typing the text given into its name box. Reports
// the caption it saw; a dialog that does not close on the command is
// cancelled, so a test never hangs.
class TDialogAnswerer {
 public:
  explicit TDialogAnswerer(WPARAM command, std::wstring typed = {}, HWND owner = nullptr)
      : typed_(std::move(typed)), thread_([this, command, owner] {
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
          while (std::chrono::steady_clock::now() < deadline) {
            auto windows = OwnWindows();
            std::erase_if(windows, [owner](const auto &window) { return window.first == owner; });
            if (!windows.empty()) {
              const HWND window = windows.front().first;
              caption_ = windows.front().second;
              // Let the dialog finish filling itself before it is answered.
              std::this_thread::sleep_for(std::chrono::milliseconds(500));
              if (!typed_.empty()) TypeName(window);
              PostMessageW(window, WM_COMMAND, command, 0);
              for (int i = 0; i < 400 && IsWindow(window); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
              if (IsWindow(window)) {
                closedByCommand_ = false;
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
              }
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        }) {}
  ~TDialogAnswerer() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  // The dialog's caption; empty when none appeared.
  const std::wstring &Caption() const { return caption_; }
  bool ClosedByCommand() const { return closedByCommand_; }

 private:
  // Types the name into the dialog's file name box, as a user would.
  void TypeName(HWND dialog) {
    HWND edit = nullptr;
    EnumChildWindows(dialog, FindNameBox, reinterpret_cast<LPARAM>(&edit));
    if (edit) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed_.c_str()));
  }

  static BOOL CALLBACK FindNameBox(HWND child, LPARAM found) {
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    if (_wcsicmp(className, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
    *reinterpret_cast<HWND *>(found) = child;
    return FALSE;
  }

  std::wstring typed_;
  std::wstring caption_;
  std::atomic<bool> closedByCommand_{true};
  std::thread thread_;
};
