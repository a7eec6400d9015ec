// kestrin-cli.exe: the command line in UTF-8, console output, stop events.
#ifdef _WIN32

#include "windows_console.h"

#include <windows.h>
#include <shellapi.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/native_names.h"
#include "platform/win32_paths.h"

namespace kestrin::cli {
namespace {

UINT savedOutputCodePage = 0;
HANDLE errorConsole = INVALID_HANDLE_VALUE;
DWORD savedErrorMode = 0;

void RestoreConsole() {
  if (savedOutputCodePage != 0) SetConsoleOutputCP(savedOutputCodePage);
  if (errorConsole != INVALID_HANDLE_VALUE) SetConsoleMode(errorConsole, savedErrorMode);
}

bool IsConsole(DWORD handleId) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(handleId), &mode) != 0;
}

// Ctrl-C reaches the run through the C runtime's SIGINT. Ctrl-Break and the
// closing of the console (or the session) raise that same SIGINT, so the run
// ends after the entry in hand and saves its log; a second one ends the
// program at once, as a second Ctrl-C does.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
      std::raise(SIGINT);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      std::raise(SIGINT);
      // The system ends the process once this returns: wait for the run to
      // end main() instead, within the few seconds the system grants.
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;  // Ctrl-C: the C runtime's handler
  }
}

}  // namespace

void PrepareWindowsConsole(int &argc, char **&argv) {
  static std::vector<std::string> arguments;
  static std::vector<char *> pointers;
  int count = 0;
  if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i)
      arguments.push_back(platform::ToNativeName(platform::FromWide(wide[i])));
    LocalFree(wide);
    for (std::string &argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
  }

  if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) {
    savedOutputCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
  }
  DWORD mode = 0;
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (GetConsoleMode(error, &mode)) {
    errorConsole = error;
    savedErrorMode = mode;
    SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  std::atexit(RestoreConsole);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

std::u16string WindowsFolderArgument(const std::u16string &argument) {
  if (argument.empty()) return argument;
  const std::wstring wide = platform::Wide(argument);
  std::vector<wchar_t> buffer(wide.size() + MAX_PATH);
  DWORD length = 0;
  for (;;) {
    length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(),
                              nullptr);
    if (length == 0) break;
    if (length < buffer.size()) break;
    buffer.resize(length + 1);
  }
  std::u16string folder =
      length == 0 ? argument : platform::FromWide(std::wstring_view(buffer.data(), length));
  if (!platform::IsPathDelimiter(folder.back())) folder += platform::kPathDelimiter;
  return folder;
}

}  // namespace kestrin::cli

#endif  // _WIN32
