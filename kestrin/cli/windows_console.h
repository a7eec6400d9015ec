#pragma once
// What kestrin-cli.exe needs beyond the shared main(). Windows only.
#ifdef _WIN32

#include <string>

namespace kestrin::cli {

// Replaces argv by the command line as the system holds it (UTF-16) in UTF-8,
// so any folder name arrives whole whatever the ANSI code page; makes the
// console show the UTF-8 output and the progress line's escapes; and lets
// Ctrl-Break and closing the console stop the run like Ctrl-C, so that the
// run log is still written. Call first in main().
void PrepareWindowsConsole(int &argc, char **&argv);

// A folder argument as the run takes it: the full path ("C:\Dl\" from
// "C:/Dl", from a relative path or from a drive-relative one), ending with
// '\'. An empty argument stays empty.
std::u16string WindowsFolderArgument(const std::u16string &argument);

}  // namespace kestrin::cli

#endif  // _WIN32
