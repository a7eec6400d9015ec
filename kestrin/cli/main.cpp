// kestrin-cli: the renaming run of Kestrin for terminals and scripts.

#include <unistd.h>

#include <clocale>
#include <cstdio>

#include "cli_host.h"
#include "cli_options.h"
#include "platform/file_system.h"
#include "platform/native_names.h"
#include "rename_engine.h"
#ifdef _WIN32
#include "windows_console.h"
#endif

namespace {

enum ExitStatus { kCompleted = 0, kRunError = 1, kUsageError = 2, kInterrupted = 130 };

void PrintError(const std::u16string &text) {
  std::fprintf(stderr, "%s\n", kestrin::platform::ToNativeName(text).c_str());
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
    std::fprintf(stderr, "kestrin-cli: %s\n%s", parsed.error.c_str(), cli::kUsageText);
    return kUsageError;
  }
  const cli::CliOptions &options = *parsed.options;
  if (options.help) {
    std::fputs(cli::kUsageText, stdout);
    return kCompleted;
  }

  std::vector<std::u16string> folders;
  for (const std::string &arg : options.folders) {
    std::u16string folder = platform::FromNativeName(arg);
#ifdef _WIN32
    folder = cli::WindowsFolderArgument(folder);
#endif
    if (folder.back() != platform::kPathDelimiter) folder += platform::kPathDelimiter;
    if (!platform::FolderExists(folder))
      std::fprintf(stderr, "kestrin-cli: warning: folder not found: %s\n", arg.c_str());
    folders.push_back(std::move(folder));
  }

  RenameEngine engine(options.logDir ? platform::FromNativeName(*options.logDir)
                                     : std::u16string());
  cli::CliHost host(options, std::move(folders), isatty(STDERR_FILENO) != 0);
  cli::InstallInterruptHandler();
  const RunResult result = engine.Run(host);
  host.EndProgress();

  switch (result.outcome) {
    case RunOutcome::Completed:
      std::printf("%s\n", platform::ToNativeName(host.Status()).c_str());
      std::fflush(stdout);
      return host.Interrupted() ? kInterrupted : kCompleted;
    case RunOutcome::EndOfNameError:
      std::fflush(stdout);
      PrintError(result.errorMessage);
      if (result.logSaveError) PrintError(*result.logSaveError);
      return kRunError;
    case RunOutcome::LogSaveFailed:
      std::fflush(stdout);
      PrintError(result.errorMessage);
      return kRunError;
  }
  return kRunError;
}
