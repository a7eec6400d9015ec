// kestrin.exe's command line: --settings FILE and --log-dir FOLDER move the
// two places, as on Linux; --help and --version are answered without a
// window.
#pragma once

#include <string>
#include <vector>

#include "FormMain.h"

struct TKestrinCommandLine {
  enum class TRequest { Window, Help, Version };
  TRequest Request = TRequest::Window;
  TKestrinPaths Paths;
};

// The arguments after the program's own name.
TKestrinCommandLine ParseKestrinCommandLine(const std::vector<std::wstring> &arguments);

// What --help shows.
std::wstring KestrinHelpText();

// Writes the text where the program's output goes: its standard output when
// that was handed to it (redirected), else the console it was started from;
// with neither, the text is shown in a message box.
void ShowProgramText(const std::wstring &text);
