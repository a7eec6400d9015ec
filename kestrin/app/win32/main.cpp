// kestrin.exe: repairs file and folder names that carry percent escapes.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "FormMain.h"
#include "VersionTexts.h"
#include "platform/win32_paths.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  std::vector<std::wstring> arguments;
  int count = 0;
  if (PWSTR *args = CommandLineToArgvW(GetCommandLineW(), &count)) {
    arguments.assign(args + (count > 0 ? 1 : 0), args + count);
    LocalFree(args);
  }
  const TKestrinCommandLine line = ParseKestrinCommandLine(arguments);
  if (line.Request != TKestrinCommandLine::TRequest::Window) {
    // The version line is the status bar's text, from this file's own
    // version resource.
    ShowProgramText(line.Request == TKestrinCommandLine::TRequest::Help
                        ? KestrinHelpText()
                        : kestrin::platform::Wide(kestrin::DescriptionAndVersion(kestrin::ProgramFileName())) + L"\r\n");
    return 0;
  }

  // Common controls 6 (the manifest asks for them), and COM for the
  // platform's folder chooser.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  int status = 0;
  {
    TFormMain form(line.Paths);
    if (!form.Show(showCommand)) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) form.DispatchWithKeys(message);
    status = static_cast<int>(message.wParam);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}
