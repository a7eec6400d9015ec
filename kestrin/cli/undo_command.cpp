#include "undo_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli_host.h"
#include "control_characters.h"
#include "platform/file_system.h"
#include "platform/native_names.h"
#include "rename_engine.h"
#include "log/run_log_file.h"
#include "log/run_log_reader.h"
#include "log/run_log_undo.h"
#ifdef _WIN32
#include "windows_console.h"
#endif

namespace kestrin::cli {
namespace {

// Control characters visibly, so that every message stays on its line.
std::string Text(const std::u16string &text) { return platform::ToNativeName(ShowControlCharacters(text)); }
std::string Number(size_t value) { return std::to_string(value); }

void PrintError(const std::string &text) { std::fprintf(stderr, "kestrin-cli: %s\n", text.c_str()); }

// A failure's text (whose system reason may or may not end with a full stop)
// followed by a sentence of its own.
std::string ThenSentence(std::string text, const char *sentence) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text + ". " + sentence;
}

// Every line to standard output (through the run's host, which stops on a
// failed write) and to the undo's own run log, which it reaches first.
class UndoPrinter : public UndoHost {
 public:
  UndoPrinter(CliHost &host, RunLogFile &log) : host_(host), log_(log) {}
  bool StopRequested() override { return host_.StopRequested() || log_.Error().has_value(); }
  // The rename's line reaches the undo's log before the rename, as in a run.
  bool BeforeRename(const std::u16string &line) override {
    aheadLine_ = line;
    return !log_.WriteAhead(line);
  }
  void LineDone(const UndoLineOutcome &outcome) override {
    if (!aheadLine_.empty() && outcome.line == aheadLine_) log_.CommitAhead();
    else log_.AppendLine(outcome.line);  // over a line written ahead, if any
    aheadLine_.clear();
    log_.SyncIfDue();
    host_.TextLogLineAdded(outcome.line);
    if (outcome.fault != UndoFault::None) {
      std::fflush(stdout);
      PrintError("cannot undo line " + Number(outcome.rename->lineNumber) + " of " + Text(outcome.log->path) +
                 ": " + Text(outcome.reason));
    }
  }

 private:
  CliHost &host_;
  RunLogFile &log_;
  std::u16string aheadLine_;
};

std::u16string RunLogArgument(const std::string &argument) {
#ifdef _WIN32
  // The full path, as for folders, without the delimiter a folder gets.
  std::u16string path = WindowsFolderArgument(platform::FromNativeName(argument));
  if (!path.empty() && platform::IsPathDelimiter(path.back())) path.pop_back();
  return path;
#else
  return platform::FromNativeName(argument);
#endif
}

}  // namespace

int RunUndo(const CliOptions &options) {
  if (!options.recurse || options.unicode || options.utf8) {
    PrintError("--undo takes no other options than --test and --log-dir");
    return 2;
  }
  std::vector<RunLogContent> logs;
  for (const std::string &argument : options.folders) {
    logs.emplace_back();
    if (std::optional<std::u16string> error = ReadRunLog(RunLogArgument(argument), logs.back())) {
      PrintError(ThenSentence(Text(*error), "Nothing was undone."));
      return 1;
    }
    if (!logs.back().isRunLog) {
      PrintError(Text(logs.back().path) + " is not a run log. Nothing was undone.");
      return 1;
    }
  }
  if (std::optional<std::u16string> error = OrderNewestFirst(logs)) {
    PrintError(ThenSentence(Text(*error), "Nothing was undone."));
    return 1;
  }

  // What the undo will meet, said before anything is done.
  const UndoCounts plan = PlanUndo(logs);
  std::printf("Undo of %zu renames from %zu run log%s, newest first:\n", plan.renames, logs.size(),
              logs.size() == 1 ? "" : "s");
  for (const RunLogContent &log : logs)
    std::printf("  %s (%zu renames)\n", Text(log.path).c_str(), log.renames.size());
  const std::string faults = Text(UndoFaultSummary(plan));
  if (faults.empty()) std::printf("Nothing stands in the way.\n");
  else std::printf("Not undoable: %s.\n", faults.c_str());
  std::fflush(stdout);

  // The undo's own run log, so that an undo can itself be undone.
  RunLogFile log;
  std::u16string logName;
  const std::u16string logFolder =
      options.logDir ? platform::FromNativeName(*options.logDir) : RenameEngine::DefaultLogFolder();
  if (std::optional<std::u16string> error = CreateDatedLogFile(log, u"Undo ", logFolder, logName)) {
    PrintError(ThenSentence(Text(*error), "Nothing was undone."));
    return 1;
  }

  CliOptions hostOptions = options;
  CliHost host(hostOptions, {}, false);
  InstallStopHandlers();
  UndoPrinter printer(host, log);
  const UndoCounts done = options.testMode ? PlanUndo(logs, &printer) : CarryOutUndo(logs, printer);
  const std::optional<std::u16string> logError = log.Close();

  host.SetStatus((options.testMode ? u"Can undo: " : u"Undone: ") + platform::Utf16(Number(done.undone)) +
                 u" of " + platform::Utf16(Number(plan.renames)) + u" renames.");
  host.PrintStatus();
  if (logError) {
    PrintError(Text(*logError));
    return 1;
  }
  if (const int signal = host.StopSignal()) return 128 + signal;
  if (host.OutputError() != 0) {
    PrintError("cannot write to standard output");
    return 1;
  }
  return done.undone == plan.renames && done.renames == plan.renames ? 0 : 1;
}

}  // namespace kestrin::cli
