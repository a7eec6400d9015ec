// One run of kestrin.exe's window over a folder, as the Start button does it:
// for timing the Win32 window's run against kestrin-cli.exe's under Wine.
//
//   kestrin_window_run_win32 [--test] FOLDER
// Prints the final status and the time of the run itself on standard error.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "FormMain.h"
#include "resource.h"

int wmain(int argc, wchar_t **argv) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool testMode = false;
  std::wstring folder;
  for (int i = 1; i < argc; ++i) {
    if (std::wstring(argv[i]) == L"--test") testMode = true;
    else folder = argv[i];
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: kestrin_window_run_win32 [--test] FOLDER\n");
    return 2;
  }
  if (folder.back() != L'\\') folder += L'\\';
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring work = std::wstring(temp) + L"kestrin-window-run-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(work.c_str(), nullptr);
  TFormMain form({kestrin::platform::FromWide(work + L"\\kestrin.ini"), kestrin::platform::FromWide(work + L"\\Logs\\")});
  form.OnApplicationEnd = [] {};
  form.Show(SW_SHOWNORMAL);
  form.AddFolder(std::u16string(folder.begin(), folder.end()));
  form.SetOptionDown(IDM_TEST_MODE, testMode);
  const auto start = std::chrono::steady_clock::now();
  SendMessageW(form.ButtonProcess, BM_CLICK, 0, 0);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  wchar_t status[256] = {};
  GetWindowTextW(form.LabelStatus, status, 256);
  std::fprintf(stderr, "%ls  (run %lld ms, %zu log lines)\n", status, static_cast<long long>(elapsed), form.Log().size());
  return 0;
}
