/*
 * Works out where settings and run logs go: beside the program unless the install marker is found
 * from the program's folder, otherwise under per-user folders. On Linux those are XDG base folders
 * built from the environment or the home folder; on Windows they are shell known folders. Each
 * folder returned ends with a path delimiter, so a file or folder name is appended directly.
 */
#include "data_folders.h"

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/native_names.h"

#ifndef KESTRIN_INSTALL_MARKER
#error "KESTRIN_INSTALL_MARKER names the marker file relative to the program's folder"
#endif

namespace kestrin {

namespace {

// $HOME, or the password database's home folder when HOME is unset or empty.
std::string HomeFolder() {
  if (const char *home = std::getenv("HOME"); home && *home) return home;
#ifdef _WIN32
  if (const char *profile = std::getenv("USERPROFILE"); profile && *profile) return profile;
#else
  // getpwuid_r keeps the entry's strings in this caller buffer; a failed lookup, including one the
  // fixed buffer is too small for, falls back to "/".
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd *found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
#endif
  return "/";
}

#ifndef _WIN32
std::u16string KestrinFolderUnder(const char *variable, const char *fallback) {
  return XdgBaseFolder(variable, fallback) + u"kestrin/";
}
#else
// "<known folder>\Kestrin\" (%APPDATA%, %LOCALAPPDATA%), or the program's own
// folder should the shell not know the folder.
std::u16string KestrinFolderIn(const KNOWNFOLDERID &known) {
  PWSTR path = nullptr;
  std::u16string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(known, KF_FLAG_DEFAULT, nullptr, &path)) && path && *path) {
    folder = reinterpret_cast<const char16_t *>(path);
    if (!platform::IsPathDelimiter(folder.back())) folder += platform::kPathDelimiter;
    folder += u"Kestrin\\";
  } else {
    folder = platform::ProgramFolder();
  }
  // Runs on both paths: the shell's buffer must be released even when the call fails, and a null
  // pointer is accepted.
  CoTaskMemFree(path);
  return folder;
}
#endif

}  // namespace

std::u16string XdgBaseFolder(const char *variable, const char *fallback) {
  std::string base;
  // Only an absolute value is used: with XDG_STATE_HOME=state and HOME=/home/u, the result is
  // "/home/u/.local/state/".
  if (const char *value = std::getenv(variable); value && value[0] == '/') {
    base = value;
  } else {
    base = HomeFolder();
    // A home of "/" already ends with the slash, so the fallback gives "/.config", not
    // "//.config".
    if (!base.ends_with('/')) base += '/';
    base += fallback;
  }
  if (!base.ends_with('/')) base += '/';
  return platform::FromNativeName(base);
}

bool RunsInstalled() {
  return platform::FileExists(platform::ProgramFolder() + platform::FromNativeName(KESTRIN_INSTALL_MARKER));
}

std::u16string DefaultSettingsFile(const std::u16string &programBaseName) {
#ifdef _WIN32
  if (RunsInstalled()) return KestrinFolderIn(FOLDERID_RoamingAppData) + u"kestrin.ini";
#else
  if (RunsInstalled()) return KestrinFolderUnder("XDG_CONFIG_HOME", ".config") + u"kestrin.ini";
#endif
  return platform::ProgramFolder() + programBaseName + u".ini";
}

std::u16string DefaultLogFolder() {
#ifdef _WIN32
  if (RunsInstalled()) return KestrinFolderIn(FOLDERID_LocalAppData) + u"Logs\\";
#else
  if (RunsInstalled()) return KestrinFolderUnder("XDG_STATE_HOME", ".local/state") + u"Logs/";
#endif
  return platform::ProgramFolder() + u"Logs" + platform::kPathDelimiter;
}

}  // namespace kestrin
