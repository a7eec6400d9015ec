#pragma once
// The command line of kestrin-cli.

#include <optional>
#include <string>
#include <vector>

namespace kestrin::cli {

struct CliOptions {
  bool recurse = true;
  bool unicode = false;
  bool testMode = false;
  bool utf8 = false;
  bool help = false;
  bool version = false;
  // --undo: the arguments are run log files whose renames are undone.
  bool undo = false;
  std::optional<std::string> logDir;
  std::vector<std::string> folders;  // with --undo: the run log files
};

struct ParseResult {
  std::optional<CliOptions> options;  // empty on a usage error
  std::string error;                  // what was wrong
};

// Parses argv[1..]. "--" ends the options, so folders may start with '-'.
// An empty folder argument (as "$UNSET" gives) is a usage error.
ParseResult ParseCommandLine(int argc, const char *const *argv);

#ifndef _WIN32
// The folder as a full path ending with '/', as the run and its messages
// show it: a relative one is joined to currentFolder (a full path) first;
// "." steps and empty steps are left out, and a ".." step goes to the
// folder the system takes it to (resolved, so through symbolic links).
std::string AbsoluteFolder(const std::string &folder, const std::string &currentFolder);
#endif

extern const char kUsageText[];
// The one line after a usage error, as GNU tools print it.
extern const char kTryHelpText[];

}  // namespace kestrin::cli
