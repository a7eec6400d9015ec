// TFolderList: the main window's folder list, the same in every view. It
// keeps the folders in the order they were added, each path once (exact,
// case-sensitive comparison), and refuses a path the folder-list rules
// refuse. A view shows it through a TFolderListObserver and asks the
// platform's shell for each folder's icon index.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FolderListRules.h"

// Where the window keeps its files; empty fields mean the usual places (the
// settings file and the run log folder of data_folders.h).
struct TKestrinPaths {
  std::u16string SettingsFile;
  std::u16string LogFolder;
};

// One line of the folder list.
struct TFolderRecord {
  std::u16string Path;    // the folder, ending with the path delimiter
  int32_t IconIndex = 0;  // in the system's small-icon list
};

namespace kestrin {

// What a view hears of the list's changes; each Begin comes before the
// change, its End after it.
class TFolderListObserver {
 public:
  virtual ~TFolderListObserver() = default;
  virtual void BeginInsert(size_t /*row*/) {}
  virtual void EndInsert() {}
  virtual void BeginRemove(size_t /*first*/, size_t /*last*/) {}
  virtual void EndRemove() {}
  virtual void BeginClear() {}
  virtual void EndClear() {}
};

// What to do with the path a folder picker returned.
struct TPickedFolder {
  enum TVerdict { Add, Refuse, Nothing };
  TVerdict Verdict = Nothing;
  std::u16string Message;  // for Refuse: the error box's text
};

// Judges a confirmed pick: `path` is the picker's folder part, `fileName`
// what was chosen (or typed). A name typed without a folder part leaves the
// path empty; the message then names what was typed. Nothing chosen at all
// is nothing to add and nothing to say.
TPickedFolder JudgePickedFolder(std::u16string_view path, std::u16string_view fileName);

class TFolderList {
 public:
  using TIconIndexOf = std::function<int32_t(std::u16string_view iconQueryPath)>;

  // `iconIndexOf` asks the shell for the icon of IconQueryPath(path); a
  // path it cannot describe gets whatever index it returns.
  explicit TFolderList(TIconIndexOf iconIndexOf = {}) : IconIndexOf_(std::move(iconIndexOf)) {}

  TFolderListObserver *Observer = nullptr;

  // Adds the folder unless that exact path is listed already; false for a
  // path the list refuses (not a full path, a control character, too long).
  bool Add(std::u16string_view path);
  // Deletes the given lines (any order, duplicates allowed).
  void Remove(std::vector<int> rows);
  void Clear();

  size_t Count() const { return Records_.size(); }
  const TFolderRecord &Record(size_t row) const { return Records_[row]; }
  const std::vector<TFolderRecord> &Records() const { return Records_; }
  std::vector<std::u16string> Paths() const;

 private:
  TIconIndexOf IconIndexOf_;
  std::vector<TFolderRecord> Records_;
};

}  // namespace kestrin
