#include "cli_host.h"

#include <unistd.h>

#include <csignal>

#include "platform/native_names.h"

namespace kestrin::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
  // A second Ctrl-C ends the program at once.
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

void InstallInterruptHandler() { std::signal(SIGINT, OnInterrupt); }

CliHost::CliHost(const CliOptions &options, std::vector<std::u16string> folders,
                 bool showProgress)
    : folders_(std::move(folders)),
      recurse_(options.recurse),
      unicode_(options.unicode),
      testMode_(options.testMode),
      showProgress_(showProgress) {}

CliHost::~CliHost() { EndProgress(); }

bool CliHost::StopRequested() { return interrupted != 0; }
bool CliHost::Interrupted() const { return interrupted != 0; }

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
  if (progressShown_ && isatty(fileno(stdout))) EndProgress();
  // The file system's own bytes, so names that are not UTF-8 print as they are.
  const std::string bytes = platform::ToNativeName(line);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace kestrin::cli
