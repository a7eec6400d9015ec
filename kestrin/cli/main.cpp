// kestrin-cli: the renaming run of Kestrin for terminals and scripts.

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cli_host.h"
#include "cli_options.h"
#include "control_characters.h"
#include "platform/file_system.h"
#include "platform/native_names.h"
#include "rename_engine.h"
#include "undo_command.h"
#ifdef _WIN32
#include "windows_console.h"
#endif

namespace {

// A run stopped by a signal exits with 128 plus the signal's number, as a
// shell reports a program that the signal ended.
enum ExitStatus { kCompleted = 0, kRunError = 1, kUsageError = 2, kStoppedBySignal = 128 };

// Every message on standard error starts with the program's name.
void PrintError(const std::u16string &text) {
  std::fprintf(stderr, "kestrin-cli: %s\n", kestrin::platform::ToNativeName(text).c_str());
}

}  // namespace

int main(int argc, char **argv) {
  using namespace kestrin;
#ifdef _WIN32
  cli::PrepareWindowsConsole(argc, argv);
#endif
  std::setlocale(LC_ALL, "");  // date formats and character set of the run log file

  const cli::ParseResult parsed = cli::ParseCommandLine(argc, argv);
  if (!parsed.options) {
    std::fprintf(stderr, "kestrin-cli: %s\n%s", parsed.error.c_str(), cli::kTryHelpText);
    return kUsageError;
  }
  const cli::CliOptions &options = *parsed.options;
  if (options.help) {
    std::fputs(cli::kUsageText, stdout);
    return kCompleted;
  }
  if (options.version) {
    std::puts("Kestrin " KESTRIN_VERSION);
    return kCompleted;
  }
  if (options.undo) return cli::RunUndo(options);

  // Relative folders are resolved now, so the run and its log name full paths
  // (on Windows by WindowsFolderArgument, which knows drive letters).
#ifndef _WIN32
  std::string currentFolder;
  for (const std::string &arg : options.folders) {
    if (arg.starts_with('/') || !currentFolder.empty()) continue;
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd) {
      std::fprintf(stderr, "kestrin-cli: cannot resolve the relative folder %s: %s\n", arg.c_str(),
                   std::strerror(errno));
      return kRunError;
    }
    currentFolder = cwd.get();
  }
#endif

  // A listed folder that does not exist is an error, told now; the other
  // folders are still done, and the exit status says so at the end.
  bool folderMissing = false;
  std::vector<std::u16string> folders;
  for (const std::string &arg : options.folders) {
#ifdef _WIN32
    std::u16string folder = cli::WindowsFolderArgument(platform::FromNativeName(arg));
#else
    std::u16string folder = platform::FromNativeName(cli::AbsoluteFolder(arg, currentFolder));
    if (folder.back() != platform::kPathDelimiter) folder += platform::kPathDelimiter;
#endif
    if (!platform::FolderExists(folder)) {
      PrintError(u"folder not found: " + ShowControlCharacters(folder));
      folderMissing = true;
    }
    folders.push_back(std::move(folder));
  }

  RenameEngine engine(options.logDir ? platform::FromNativeName(*options.logDir)
                                     : std::u16string());
  cli::CliHost host(options, std::move(folders), isatty(STDERR_FILENO) != 0);
  cli::InstallStopHandlers();
  const RunResult result = engine.Run(host);
  host.EndProgress();

  int status = kRunError;
  switch (result.outcome) {
    case RunOutcome::Completed:
      host.PrintStatus();
      status = folderMissing || host.FailedRenames() > 0 || result.unreadableFolders > 0 ? kRunError : kCompleted;
      break;
    case RunOutcome::EndOfNameError:
      std::fflush(stdout);
      PrintError(result.errorMessage);
      if (result.logSaveError) PrintError(*result.logSaveError);
      return kRunError;
    case RunOutcome::LogSaveFailed:
      std::fflush(stdout);
      PrintError(result.errorMessage);
      // A run that cannot record what it does renames nothing: it never
      // got past its start, or it stopped at the failed write.
      if (result.notStarted)
        std::fputs("kestrin-cli: the run log cannot be written; nothing was renamed\n", stderr);
      else if (result.stoppedForRunLog)
        std::fputs("kestrin-cli: the run log could not be written; the run stopped there\n", stderr);
      return kRunError;
  }
  if (const int signal = host.StopSignal()) return kStoppedBySignal + signal;
  if (const int error = host.OutputError()) {
    std::fprintf(stderr, "kestrin-cli: cannot write to standard output: %s\n", std::strerror(error));
    return kRunError;
  }
  return status;
}
