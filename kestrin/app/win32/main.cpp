// kestrin.exe: repairs file and folder names that carry percent escapes.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "FormMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  // Common controls 6 (the manifest asks for them), and COM for the
  // platform's folder chooser.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  // --settings FILE and --log-dir FOLDER move the two places, as on Linux.
  TKestrinPaths paths;
  int count = 0;
  if (PWSTR *args = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i + 1 < count; ++i) {
      const std::wstring arg = args[i];
      if (arg == L"--settings") paths.SettingsFile = args[++i];
      else if (arg == L"--log-dir") paths.LogFolder = args[++i];
    }
    LocalFree(args);
  }

  int status = 0;
  {
    TFormMain form(paths);
    if (!form.Show(showCommand)) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    status = static_cast<int>(message.wParam);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}
