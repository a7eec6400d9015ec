#pragma once
// Where Kestrin keeps its settings file and its run log files.
//
// A build tree or a portable copy keeps them beside the program, so a copy
// carries its state along. An installed program must never write beside
// itself (/usr/bin): it keeps them in the user's XDG folders instead. The
// install lays down a marker file, share/kestrin/installed, in the same
// prefix as bin/; a program that finds it, seen from its own folder, runs
// installed. The command-line options of both programs move either place.
//
// On Windows the MSI package puts the marker, "installed", beside
// kestrin.exe in Program Files, which users cannot write to: an installed
// Kestrin keeps kestrin.ini in %APPDATA%\Kestrin\ and its run logs in
// %LOCALAPPDATA%\Kestrin\Logs\. The zip carries no marker: portable.

#include <string>

namespace kestrin {

// True when the marker of an installed tree lies where the install puts it,
// seen from the running program's folder.
bool RunsInstalled();

// The settings file: "<program>.ini" beside the program, or, installed,
// $XDG_CONFIG_HOME/kestrin/kestrin.ini (default ~/.config); on Windows
// %APPDATA%\Kestrin\kestrin.ini.
std::u16string DefaultSettingsFile(const std::u16string &programBaseName);

// The run log folder, ending with the delimiter: "Logs/" beside the program,
// or, installed, $XDG_STATE_HOME/kestrin/Logs/ (default ~/.local/state); on
// Windows %LOCALAPPDATA%\Kestrin\Logs\.
std::u16string DefaultLogFolder();

// The XDG base folder named by the variable when it holds a full path, else
// the home folder followed by fallback (".config", ".local/state"); ends
// with '/'. Relative values are ignored, as the XDG rules ask.
std::u16string XdgBaseFolder(const char *variable, const char *fallback);

}  // namespace kestrin
