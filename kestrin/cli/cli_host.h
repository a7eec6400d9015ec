#pragma once
// The run's host on a terminal: options from the command line, text-log lines
// on standard output, progress on standard error when that is a terminal.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_options.h"
#include "run_host.h"

namespace kestrin::cli {

class CliHost : public RunHost {
 public:
  CliHost(const CliOptions &options, std::vector<std::u16string> folders, bool showProgress);
  ~CliHost() override;

  size_t FolderCount() override { return folders_.size(); }
  std::u16string FolderAt(size_t index) override { return folders_[index]; }
  bool RecurseSubfolders() override { return recurse_; }
  bool UseUnicodeCharacters() override { return unicode_; }
  bool TestModeOnly() override { return testMode_; }
  bool DecodeUtf8Sequences() override { return utf8_; }
  void ProcessMessages() override {}
  bool StopRequested() override;
  void SetStatus(const std::u16string &text) override;
  void SetProgress(int64_t position, int64_t maximum) override;
  void AddLogEntry(const TLogRecord &) override {}
  bool ShowsLogEntries() override { return false; }
  void TextLogLineAdded(const std::u16string &line) override;
  // Nothing is renamed without a run log file to record it.
  bool RunsOnlyWithRunLog() override { return true; }
  // Says on standard error why the rename failed.
  void RenameFailed(const std::u16string &path, const std::u16string &newName,
                    const std::u16string &reason) override;
  // Says on standard error which folder could not be read, and why.
  void FolderUnreadable(const std::u16string &folder, const std::u16string &reason) override;

  const std::u16string &Status() const { return status_; }
  // How many renames of the run failed or were refused.
  int FailedRenames() const { return failedRenames_; }
  // Prints the final status on standard output, unless writing there failed.
  void PrintStatus();
  // The signal that stopped the run (see InstallStopHandlers), or 0.
  int StopSignal() const;
  // The error of the write to standard output that failed, or 0. A failed
  // write stops the run like a stop signal: nobody reads what follows.
  int OutputError() const { return outputError_; }
  // Clears the progress line, if one is shown.
  void EndProgress();

 private:
  std::vector<std::u16string> folders_;
  bool recurse_, unicode_, testMode_, utf8_, showProgress_;
  bool processing_ = false;
  bool progressShown_ = false;
  int outputError_ = 0;
  int failedRenames_ = 0;
  std::u16string status_;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

// Ctrl-C (SIGINT), SIGTERM, SIGHUP and SIGPIPE (the reader of the output has
// gone, as with "| head") stop the run after the entry in hand; the run log
// file is still written. A second SIGINT, SIGTERM or SIGHUP ends the program
// at once. On Windows: SIGINT (Ctrl-C, Ctrl-Break, closing the console) and
// SIGTERM.
void InstallStopHandlers();

}  // namespace kestrin::cli
