#pragma once
// Temporary folder trees and a host that records what a run tells it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/native_names.h"
#include "rename_engine.h"
#include "testing/temp_folder.h"

namespace kestrin::testing {

namespace fs = std::filesystem;
using platform::Utf16;
using platform::Utf8;

// The path delimiter of this system as text, for expected log lines.
inline const std::string kSep(1, static_cast<char>(platform::kPathDelimiter));
// A relative path written with '/', with this system's delimiter.
std::string Sep(std::string relative);
#ifndef _WIN32
// A small tmpfs mounted on a new folder (needs root), unmounted at the end:
// a real disk that fills up. error() is empty when it is mounted.
class SmallDisk {
 public:
  SmallDisk(const fs::path &where, const std::string &size = "8k");
  ~SmallDisk();
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;
  const std::string &error() const { return error_; }
  const fs::path &path() const { return path_; }

 private:
  fs::path path_;
  std::string error_;
};
#endif

// Reads a whole file as bytes.
std::string ReadBytes(const fs::path &path);
// Reads a run log file this program wrote: its lines, after checking that it
// starts as every such file does (the UTF-8 byte-order mark on Windows).
std::string ReadLogLines(const fs::path &path);

// Every entry below a folder ("path" for a folder, "path = content" for a
// file), sorted: two equal snapshots are the same tree byte for byte.
std::vector<std::string> TreeSnapshot(const fs::path &folder);

// A host with a fixed folder list and options that records everything.
class RecordingHost : public RunHost {
 public:
  std::vector<std::u16string> folders;
  bool recurse = true;
  bool unicode = false;
  bool testMode = false;
  bool utf8 = false;
  bool stop = false;
  // Called from ProcessMessages with the number of entries seen so far.
  std::function<void(RecordingHost &, int)> onMessages;

  std::vector<std::u16string> statuses;
  std::vector<TLogRecord> records;
  std::vector<std::u16string> textLines;
  struct Failure {
    std::u16string path, newName, reason;
  };
  std::vector<Failure> failures;
  int64_t lastProgress = -1, lastMaximum = -1, maximumSeen = 0;
  int messagesPumped = 0;

  size_t FolderCount() override { return folders.size(); }
  std::u16string FolderAt(size_t index) override { return folders.at(index); }
  bool RecurseSubfolders() override { return recurse; }
  bool UseUnicodeCharacters() override { return unicode; }
  bool TestModeOnly() override { return testMode; }
  bool DecodeUtf8Sequences() override { return utf8; }
  void ProcessMessages() override {
    ++messagesPumped;
    if (onMessages) onMessages(*this, messagesPumped);
  }
  bool StopRequested() override { return stop; }
  void SetStatus(const std::u16string &text) override { statuses.push_back(text); }
  void SetProgress(int64_t position, int64_t maximum) override {
    lastProgress = position;
    lastMaximum = maximum;
    if (position > maximumSeen) maximumSeen = position;
  }
  void AddLogEntry(const TLogRecord &record) override { records.push_back(record); }
  void TextLogLineAdded(const std::u16string &line) override { textLines.push_back(line); }
  void RenameFailed(const std::u16string &path, const std::u16string &newName,
                    const std::u16string &reason) override {
    failures.push_back({path, newName, reason});
  }
  std::vector<std::u16string> unreadable;  // folders told by FolderUnreadable
  void FolderUnreadable(const std::u16string &folder, const std::u16string &) override {
    unreadable.push_back(folder);
  }

  // Text lines in UTF-8, for readable comparisons.
  std::vector<std::string> TextLinesUtf8() const;
};

// The usual stage of a run: an empty folder "tree" in a temporary folder,
// listed as the one folder to walk, and an engine that logs into "logs"
// (or the folder given) beside it.
class EngineTreeTest : public ::testing::Test {
 protected:
  explicit EngineTreeTest(const std::u16string &logFolder = u"logs") : engine(temp.folder() + logFolder) {
    root = temp.MakeFolder("tree");
    host.folders = {Utf16(Root())};
  }
  std::string Root() const { return PathText(root) + kSep; }
  // A path below the tree, written with '/', as the run writes it.
  std::string At(const std::string &relative) const { return Root() + Sep(relative); }
  // Names in a folder below the tree, sorted.
  std::vector<std::string> Listing(const std::string &relative = {}) const { return temp.Names("tree/" + relative); }
  void Make(const std::string &relative, const std::string &content = {}) const {
    temp.MakeFile("tree/" + relative, content);
  }
  // The lines of the latest run's log file (after its start, kLogFileStart).
  std::string LogText() const { return ReadLogLines(PathFrom(Utf8(engine.LogFileName()))); }
  RunResult Run() { return engine.Run(host); }

  TempFolder temp;
  fs::path root;
  RenameEngine engine;
  RecordingHost host;
};

}  // namespace kestrin::testing
