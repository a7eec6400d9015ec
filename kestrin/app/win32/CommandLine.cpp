/*
 * Turns kestrin.exe's arguments into one request (window, help or version) plus two optional
 * places, builds the help text, and writes program text wherever the process can reach.
 * ParseKestrinCommandLine stops at the first help or version switch. The caller can then pass
 * KestrinHelpText to ShowProgramText, which tries the redirected standard output first, then the
 * parent's console, and finally a message box.
 */
#include "CommandLine.h"

#include <windows.h>

#include "KeyboardHelp.h"
#include "platform/win32_paths.h"

// Arguments are scanned left to right and "--" ends the scan. A help or version switch returns at
// once and drops any places read before it. A switch that takes a value consumes the next argument
// whatever it is, so "--settings --help" stores "--help" as the settings file. Unknown arguments
// are passed over without complaint.
TKestrinCommandLine ParseKestrinCommandLine(const std::vector<std::wstring> &arguments) {
  TKestrinCommandLine line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring &argument = arguments[i];
    if (argument == L"--") break;
    if (argument == L"--help" || argument == L"-h" || argument == L"-?" || argument == L"/?") {
      line.Request = TKestrinCommandLine::TRequest::Help;
      return line;
    }
    if (argument == L"--version") {
      line.Request = TKestrinCommandLine::TRequest::Version;
      return line;
    }
    // The last argument has nothing after it, so a trailing "--settings" or "--log-dir" is ignored
    // rather than read past the end. For example, {"--log-dir"} breaks here with both places left
    // empty. A lone trailing "--help" still counts, because it is tested above.
    if (i + 1 == arguments.size()) break;
    if (argument == L"--settings") line.Paths.SettingsFile = kestrin::platform::FromWide(arguments[++i]);
    else if (argument == L"--log-dir") line.Paths.LogFolder = kestrin::platform::FromWide(arguments[++i]);
  }
  return line;
}

std::wstring KestrinHelpText() {
  return L"Usage: kestrin.exe [options]\r\n"
         L"Repairs file and folder names that carry percent escapes.\r\n"
         L"\r\n"
         L"Options:\r\n"
         L"  -?, -h, --help      Show this help.\r\n"
         L"  --version           Show the program's name and version.\r\n"
         L"  --settings <file>   Keep the settings in <file> instead of the usual place.\r\n"
         L"  --log-dir <folder>  Write run log files to <folder> instead of the usual\r\n"
         L"                      place.\r\n"
         L"\r\n" +
         kestrin::platform::Wide(kestrin::KeyboardHelpText(u"\r\n"));
}

namespace {

// Returns false for a missing handle so that ShowProgramText can try its next target.
// GetConsoleMode succeeds only on a console, which takes UTF-16 directly. Anything else gets UTF-8
// bytes: the first WideCharToMultiByte call measures the length and the second fills the buffer.
bool WriteText(HANDLE out, const std::wstring &text) {
  if (!out || out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode))
    return WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  // A file or a pipe gets UTF-8.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                      nullptr);
  return WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
}

}  // namespace

void ShowProgramText(const std::wstring &text) {
  // A window program gets a standard output only when it is redirected.
  if (WriteText(GetStdHandle(STD_OUTPUT_HANDLE), text)) return;
  // AttachConsole fails when the parent process has no console, for example when started from the
  // shell's desktop. In that case the text goes straight to the message box. Otherwise CONOUT$ is
  // opened on the borrowed console, closed again, and the console is detached.
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    const bool written = WriteText(console, text);
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    FreeConsole();
    if (written) return;
  }
  MessageBoxW(nullptr, text.c_str(), L"Kestrin", MB_ICONINFORMATION | MB_OK);
}
