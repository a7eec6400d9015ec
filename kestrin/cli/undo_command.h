#pragma once
// kestrin-cli --undo RUNLOG...: the renames of whole runs undone from their
// run log files, newest line first (run_log_undo.h).

#include "cli_options.h"

namespace kestrin::cli {

// Carries out --undo and returns the exit status: 0 when every rename was
// undone, 1 when one was not (or a run log could not be read or written),
// 2 for a usage error, 128+N when signal N stopped it.
int RunUndo(const CliOptions &options);

}  // namespace kestrin::cli
