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

// The folder as a full path: a relative one is joined to currentFolder (a
// full path), leaving out its "." steps and empty steps; a full path is
// returned as it is.
std::string AbsoluteFolder(const std::string &folder, const std::string &currentFolder);

extern const char kUsageText[];

}  // namespace kestrin::cli
