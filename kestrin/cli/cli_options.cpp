/*
 * Turns kestrin-cli's arguments into options and, off Windows, folder arguments into full paths.
 * ParseCommandLine reads argv once, left to right. Each flag sets one field of CliOptions, and
 * each other argument is collected into folders, which with --undo hold run log files. A usage
 * error returns no options and a one-line reason, which main prints before kTryHelpText. Main
 * calls AbsoluteFolder on each folder argument, passing the current folder it fetched once.
 */
#include "cli_options.h"

#include <cstdlib>
#include <memory>
#include <string_view>

namespace kestrin::cli {

// Adjacent string literals join into one text, so the #ifdef inside picks the platform's paragraph
// on stopping the run.
const char kUsageText[] =
    "Usage: kestrin-cli [--no-recurse] [--unicode] [--test] [--utf8] [--log-dir DIR] FOLDER...\n"
    "       kestrin-cli --undo [--test] [--log-dir DIR] RUNLOG...\n"
    "Repairs file and folder names that carry percent escapes\n"
    "(My%20Song.mp3 -> My Song.mp3) in each FOLDER and its subfolders.\n"
    "\n"
    "  --no-recurse    only the listed folders, not their subfolders\n"
    "  --unicode       keep decoded non-ASCII letters instead of folding accents\n"
    "  --test          rename nothing, only report what would be renamed; a new\n"
    "                  name the run would refuse fails there as in the run\n"
    "  --utf8          decode UTF-8 sequences too: %C3%A9 becomes the one letter it spells\n"
    "  --log-dir DIR   write the run log file into DIR instead of the usual folder\n"
    "  --undo          undo every rename the run log files RUNLOG... record, newest\n"
    "                  first (the files in the order their runs ran, by their\n"
    "                  names' start times and the names their lines share);\n"
    "                  never replaces anything; logs what it does in a run\n"
    "                  log of its own (\"Undo ...log\"), each line written before\n"
    "                  its rename, which --undo can undo again\n"
    "  --help          show this text\n"
    "  --version       show the program's name and version\n"
    "\n"
    "A relative FOLDER is taken from the current folder; each FOLDER is shown as\n"
    "a full path without \".\" and \"..\" steps.\n"
    "Every log line goes to standard output, then \"Found: N files.\".\n"
#ifdef _WIN32
    "Ctrl-C, Ctrl-Break and closing the console stop the run after the entry\n"
    "in hand; the run log file is still written.\n"
#else
    "SIGINT (Ctrl-C), SIGTERM, SIGHUP and SIGPIPE stop the run after the entry\n"
    "in hand; the run log file is still written.\n"
#endif
    "A rename that fails, a FOLDER that does not exist, and a folder that cannot\n"
    "be read are told on standard error with the reason; the rest is still done.\n"
    "A failed write to the run log file stops the run there.\n"
    "Exit status: 0 run completed and every rename done, 1 a rename failed (or,\n"
    "with --test, would be refused), a\n"
    "FOLDER does not exist, a folder could not be read, or the run ended by an\n"
    "error (a failed write to the run log or to standard output included),\n"
    "2 usage error, 128+N run stopped by signal N\n"
    "(130 Ctrl-C).\n";

const char kTryHelpText[] = "Try 'kestrin-cli --help' for more information.\n";

ParseResult ParseCommandLine(int argc, const char *const *argv) {
  CliOptions options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Checked before optionsEnded, so an empty argument after "--" is still refused rather than
    // taken as a folder.
    if (arg.empty()) {
      return {std::nullopt, "empty folder name"};
    } else if (optionsEnded || arg[0] != '-' || arg == "-") {
      options.folders.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--no-recurse") {
      options.recurse = false;
    } else if (arg == "--unicode") {
      options.unicode = true;
    } else if (arg == "--test") {
      options.testMode = true;
    } else if (arg == "--utf8") {
      options.utf8 = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--undo") {
      options.undo = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--log-dir") {
      // The next argument is taken whatever it is: "--log-dir --test" sets logDir to "--test".
      // Only a missing or empty one is refused.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty())
        return {std::nullopt, "--log-dir needs a folder"};
      options.logDir = argv[++i];
    } else {
      return {std::nullopt, "unknown option " + std::string(arg)};
    }
  }
  // Checked after the whole loop, so "--help" anywhere lets a run without folders through; the
  // wording names run logs under --undo.
  if (!options.help && !options.version && options.folders.empty())
    return {std::nullopt, options.undo ? "no run log given" : "no folder given"};
  return {std::move(options), {}};
}

#ifndef _WIN32
std::string AbsoluteFolder(const std::string &folder, const std::string &currentFolder) {
  // The result starts as "/" and gains "step/" per kept step, so it always ends with '/'.
  const std::string path = folder.starts_with('/') ? folder : currentFolder + '/' + folder;
  std::string result = "/";
  size_t start = 0;
  // The "<=" lets the step after the last '/' be read; for "/a/b" the steps are "", "a" and "b",
  // giving "/a/b/", and start ends at size + 1.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view step = std::string_view(path).substr(start, end - start);
    start = end + 1;
    if (step.empty() || step == ".") continue;
    if (step != "..") {
      result += step;
      result += '/';
      continue;
    }
    // The system takes ".." from where the steps before it lead, which is
    // not the lexical parent when one of them is a symbolic link.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath((result + "..").c_str(), nullptr),
                                                           &std::free);
    if (real) {
      result = real.get();
      // realpath returns no trailing '/' except for "/" itself, while the loop appends after one.
      if (!result.ends_with('/')) result += '/';
    } else {
      // Nothing there to go back from: kept, so the path names no folder,
      // as it names none for the system.
      result += "../";
    }
  }
  return result;
}
#endif

}  // namespace kestrin::cli
