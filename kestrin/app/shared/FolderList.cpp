/*
 * Judges a folder picker's result and keeps the folder list's records. Add, Remove and Clear each
 * change Records_ between the Observer's Begin and End calls, so a view sees every change
 * bracketed. Add asks IconIndexOf_ for the icon only once, when a path is first listed.
 */
#include "FolderList.h"

#include <algorithm>

namespace kestrin {

TPickedFolder JudgePickedFolder(std::u16string_view path, std::u16string_view fileName) {
  // The picker's folder part is preferred. A name typed with no folder part leaves path empty, so
  // the typed name itself is judged.
  const std::u16string_view chosen = path.empty() ? fileName : path;
  const TFolderPathFault fault = FolderPathFault(chosen);
  if (fault == TFolderPathFault::None) return {TPickedFolder::Add, {}};
  // Nothing chosen at all is a fault, yet it asks for neither an addition nor a message.
  if (chosen.empty()) return {};
  return {TPickedFolder::Refuse, FolderRefusedMessage(chosen, fault)};
}

bool TFolderList::Add(std::u16string_view path) {
  if (FolderPathFault(path) != TFolderPathFault::None) return false;
  // A path already listed counts as success and changes nothing, and the observer hears nothing
  // either.
  for (const TFolderRecord &record : Records_)
    if (record.Path == path) return true;
  TFolderRecord record;
  record.Path = std::u16string(path);
  if (IconIndexOf_) record.IconIndex = IconIndexOf_(IconQueryPath(path));
  if (Observer) Observer->BeginInsert(Records_.size());
  Records_.push_back(std::move(record));
  if (Observer) Observer->EndInsert();
  return true;
}

void TFolderList::Remove(std::vector<int> rows) {
  // Sorting, removing duplicates and dropping out-of-range rows turns {5, 2, 3, 3, 9} over four
  // records into {2, 3}.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [this](int row) { return row < 0 || static_cast<size_t>(row) >= Records_.size(); }),
             rows.end());
  // From the back, one contiguous run at a time, so earlier rows keep their numbers.
  for (size_t end = rows.size(); end > 0;) {
    // For the rows {1, 2, 4}, the first pass removes 4 to 4; then start walks back from 2 to 0,
    // and rows 1 to 2 go in a single call.
    size_t start = end - 1;
    while (start > 0 && rows[start - 1] == rows[start] - 1) --start;
    const size_t first = static_cast<size_t>(rows[start]), last = static_cast<size_t>(rows[end - 1]);
    if (Observer) Observer->BeginRemove(first, last);
    Records_.erase(Records_.begin() + static_cast<std::ptrdiff_t>(first),
                   Records_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    if (Observer) Observer->EndRemove();
    end = start;
  }
}

void TFolderList::Clear() {
  if (Observer) Observer->BeginClear();
  Records_.clear();
  if (Observer) Observer->EndClear();
}

std::vector<std::u16string> TFolderList::Paths() const {
  std::vector<std::u16string> paths;
  paths.reserve(Records_.size());
  for (const TFolderRecord &record : Records_) paths.push_back(record.Path);
  return paths;
}

}  // namespace kestrin
