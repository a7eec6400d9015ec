#include "cli_host.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "control_characters.h"
#include "platform/native_names.h"

namespace kestrin::cli {
namespace {

// The first stop signal received.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  if (stopSignal == 0) stopSignal = signal;
#ifdef _WIN32
  // The C runtime has reset the handler already; said again, so that a second
  // Ctrl-C (or Ctrl-Break, or closing the console) ends the program at once.
  std::signal(signal, SIG_DFL);
#endif
}

#ifndef _WIN32
void Install(int signal, int flags) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Restarted: a write blocked on a full pipe goes on instead of failing.
  action.sa_flags = SA_RESTART | flags;
  sigaction(signal, &action, nullptr);
}
#endif

}  // namespace

void InstallStopHandlers() {
#ifdef _WIN32
  // Windows has neither SIGHUP nor SIGPIPE: closing the console arrives as
  // SIGINT (see windows_console.cpp), and a reader that has gone shows as a
  // failed write to standard output.
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, OnStopSignal);
#else
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) Install(signal, SA_RESETHAND);
  // Kept for the whole run: every later write to the pipe fails with EPIPE,
  // and raises SIGPIPE again, which must not end the program before the run
  // log file is written.
  Install(SIGPIPE, 0);
#endif
}

CliHost::CliHost(const CliOptions &options, std::vector<std::u16string> folders,
                 bool showProgress)
    : folders_(std::move(folders)),
      recurse_(options.recurse),
      unicode_(options.unicode),
      testMode_(options.testMode),
      utf8_(options.utf8),
      showProgress_(showProgress) {}

CliHost::~CliHost() { EndProgress(); }

bool CliHost::StopRequested() { return stopSignal != 0 || outputError_ != 0; }
int CliHost::StopSignal() const { return stopSignal; }

void CliHost::SetStatus(const std::u16string &text) {
  status_ = text;
  if (text == u"Processing files...") processing_ = true;
  if (text == u"Saving log...") processing_ = false;
}

void CliHost::SetProgress(int64_t position, int64_t maximum) {
  if (!showProgress_ || !processing_) return;
  // Redraw at most ten times a second, and always for the last file.
  const auto now = std::chrono::steady_clock::now();
  if (position != maximum && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  std::fprintf(stderr, "\r%lld of %lld files", static_cast<long long>(position),
               static_cast<long long>(maximum));
  std::fflush(stderr);
  progressShown_ = true;
}

void CliHost::EndProgress() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progressShown_ = false;
}

void CliHost::TextLogLineAdded(const std::u16string &line) {
  if (outputError_ != 0) return;
  if (progressShown_ && isatty(fileno(stdout))) EndProgress();
  // The file system's own bytes, so names that are not UTF-8 print as they
  // are; control characters visibly, so that each line stays one line.
  std::string bytes = ContainsShownControlCharacter(line) ? platform::ToNativeName(ShowControlCharacters(line))
                                                          : platform::ToNativeName(line);
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fputc('\n', stdout) == EOF ||
      std::ferror(stdout))
    outputError_ = errno != 0 ? errno : EIO;
}

void CliHost::RenameFailed(const std::u16string &path, const std::u16string &newName,
                           const std::u16string &reason) {
  ++failedRenames_;
  // Its "Error renaming: " line is on standard output already; when both go
  // to the same place, the reason follows it.
  std::fflush(stdout);
  EndProgress();
  const std::u16string text = u"kestrin-cli: cannot rename " + path + u" -> " + newName + u": " + reason;
  std::fprintf(stderr, "%s\n", platform::ToNativeName(ShowControlCharacters(text)).c_str());
}

void CliHost::FolderUnreadable(const std::u16string &folder, const std::u16string &reason) {
  std::fflush(stdout);
  EndProgress();
  const std::u16string text = u"kestrin-cli: cannot read folder " + folder + u": " + reason;
  std::fprintf(stderr, "%s\n", platform::ToNativeName(ShowControlCharacters(text)).c_str());
}

void CliHost::PrintStatus() {
  if (outputError_ != 0) return;
  errno = 0;
  std::printf("%s\n", platform::ToNativeName(status_).c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) outputError_ = errno != 0 ? errno : EIO;
}

}  // namespace kestrin::cli
