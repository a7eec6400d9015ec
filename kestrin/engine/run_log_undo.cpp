#include "run_log_undo.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#ifdef _WIN32
#include <windows.h>
#endif

#include "log_record.h"
#include "platform/file_system.h"
#include "rename_engine.h"
#ifdef _WIN32
#include "platform/win32_paths.h"
#else
#include "platform/native_names.h"
#endif

namespace kestrin {
namespace {

namespace fs = std::filesystem;

fs::path FileSystemPath(const std::u16string &path) {
#ifdef _WIN32
  return fs::path(platform::Wide(path));
#else
  return fs::path(platform::ToNativeName(path));
#endif
}

// Calls visit with every folder above path, the nearest first.
template <typename Visit>
bool AnyAncestorOrSelf(const std::u16string &path, Visit visit) {
  if (visit(path)) return true;
  for (size_t at = path.size(); at-- > 1;)
    if (platform::IsPathDelimiter(path[at]) && visit(path.substr(0, at))) return true;
  return false;
}

// The disk an undo works on: the real one, or a picture of it.
class UndoDisk {
 public:
  virtual ~UndoDisk() = default;
  virtual bool Exists(const std::u16string &path) = 0;
  // 0, or the fault and the reason.
  virtual UndoFault Rename(const std::u16string &from, const std::u16string &to, std::u16string &reason) = 0;
};

class RealDisk : public UndoDisk {
 public:
  bool Exists(const std::u16string &path) override { return EntryExists(path); }
  UndoFault Rename(const std::u16string &from, const std::u16string &to, std::u16string &reason) override {
    const int error = platform::RenameWithoutReplacing(from, to);
    if (error == 0) return UndoFault::None;
    reason = platform::ErrorText(error);
#ifdef _WIN32
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return UndoFault::TargetExists;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return UndoFault::SourceGone;
#else
    if (error == EEXIST || error == ENOTEMPTY) return UndoFault::TargetExists;
    if (error == ENOENT) return UndoFault::SourceGone;
#endif
    return UndoFault::Refused;
  }
};

// The real disk as the renames made so far would have left it. Each path
// that a rename moved an entry to maps to where that entry really is; each
// path it moved away from maps to nothing. A path is looked up by its
// nearest mapped folder, so a renamed folder carries everything in it.
class SimulatedDisk : public UndoDisk {
 public:
  bool Exists(const std::u16string &path) override {
    const std::optional<std::u16string> real = RealPath(path);
    return real && EntryExists(*real);
  }
  UndoFault Rename(const std::u16string &from, const std::u16string &to, std::u16string &) override {
    const std::optional<std::u16string> real = RealPath(from);
    if (!real || !EntryExists(*real)) return UndoFault::SourceGone;
    if (Exists(to)) return UndoFault::TargetExists;
    // What was below the target is gone with it; what was below the source
    // moves along.
    EraseBelow(to);
    const std::u16string below = from + platform::kPathDelimiter;
    std::vector<std::pair<std::u16string, std::optional<std::u16string>>> moved;
    for (auto it = moved_.lower_bound(below); it != moved_.end() && it->first.starts_with(below);) {
      moved.emplace_back(to + it->first.substr(from.size()), std::move(it->second));
      it = moved_.erase(it);
    }
    for (auto &entry : moved) moved_[entry.first] = std::move(entry.second);
    moved_[to] = *real;
    moved_[from] = std::nullopt;
    return UndoFault::None;
  }

 private:
  std::optional<std::u16string> RealPath(const std::u16string &path) const {
    std::optional<std::u16string> result = path;
    AnyAncestorOrSelf(path, [&](const std::u16string &folder) {
      const auto it = moved_.find(folder);
      if (it == moved_.end()) return false;
      result = it->second ? std::optional(*it->second + path.substr(folder.size())) : std::nullopt;
      return true;
    });
    return result;
  }
  void EraseBelow(const std::u16string &folder) {
    const std::u16string below = folder + platform::kPathDelimiter;
    for (auto it = moved_.lower_bound(below); it != moved_.end() && it->first.starts_with(below);)
      it = moved_.erase(it);
  }

  std::map<std::u16string, std::optional<std::u16string>> moved_;
};

// Names that an undo may no longer take as its own: the name a line would
// have given back when that line was not undone. What bears such a name now,
// or lies below it, is not the entry an older line renamed. The names move
// with the renames of folders above them.
class BlockedNames {
 public:
  void Add(const std::u16string &path) { names_.insert(path); }
  bool Covers(const std::u16string &path) const {
    return AnyAncestorOrSelf(path, [&](const std::u16string &folder) { return names_.count(folder) > 0; });
  }
  void Moved(const std::u16string &from, const std::u16string &to) {
    const std::u16string below = from + platform::kPathDelimiter;
    std::vector<std::u16string> moved;
    for (auto it = names_.lower_bound(below); it != names_.end() && it->starts_with(below);) {
      moved.push_back(to + it->substr(from.size()));
      it = names_.erase(it);
    }
    names_.insert(moved.begin(), moved.end());
  }

 private:
  std::set<std::u16string> names_;
};

UndoCounts Undo(const std::vector<RunLogContent> &logs, UndoDisk &disk, bool testMode, UndoHost *host) {
  UndoCounts counts;
  BlockedNames blocked;
  const auto exists = [&](const std::u16string &path) { return disk.Exists(path); };
  for (const RunLogContent &log : logs) {
    for (auto rename = log.renames.rbegin(); rename != log.renames.rend(); ++rename) {
      if (host && host->StopRequested()) return counts;
      ++counts.renames;
      UndoLineOutcome outcome;
      outcome.rename = &*rename;
      outcome.log = &log;
      if (rename->cut) {
        outcome.fault = UndoFault::CutLine;
        outcome.reason = UndoFaultText(outcome.fault);
        outcome.line = u"Cut line: " + rename->line;
        ++counts.faults[static_cast<size_t>(outcome.fault)];
        if (host) host->LineDone(outcome);
        continue;
      }
      const RenameSplit *split = nullptr;
      const RenameResolution resolution = ResolveRename(*rename, exists, &split);
      if (resolution == RenameResolution::Gone) {
        // Never carried out: the new name is absent and exactly one old name
        // is present (and not one a newer line failed to give back).
        const RenameSplit *present = nullptr;
        int found = 0;
        for (const RenameSplit &candidate : rename->splits)
          if (exists(rename->folder + candidate.name)) ++found, present = &candidate;
        if (found == 1 && !blocked.Covers(rename->folder + present->name)) {
          outcome.neverCarriedOut = true;
          outcome.line = u"Never carried out: " + rename->folder + present->name + u" -> " + present->newName;
          ++counts.undone;
          ++counts.neverCarriedOut;
          if (host) host->LineDone(outcome);
          continue;
        }
      }
      switch (resolution) {
        case RenameResolution::NotExact:
          outcome.fault = UndoFault::NotExact;
          break;
        case RenameResolution::Ambiguous:
          outcome.fault = UndoFault::Ambiguous;
          break;
        case RenameResolution::Gone:
          outcome.fault = UndoFault::SourceGone;
          break;
        case RenameResolution::Resolved:
          break;
      }
      if (split) {
        const std::u16string from = rename->folder + split->newName;
        const std::u16string to = rename->folder + split->name;
        if (outcome.fault == UndoFault::None) {
          if (blocked.Covers(from)) outcome.fault = UndoFault::Blocked;
          else if (std::u16string reason = RefusedTargetNameReason(split->name); !reason.empty())
            outcome.fault = UndoFault::Refused, outcome.reason = std::move(reason);
          else if (disk.Exists(to)) outcome.fault = UndoFault::TargetExists;
          else if (!testMode && host && !host->BeforeRename(RenamedLine(rename->folder, split->newName, split->name)))
            return counts;  // not logged, so not made
          else outcome.fault = disk.Rename(from, to, outcome.reason);
        }
        if (outcome.fault == UndoFault::None) {
          blocked.Moved(from, to);
          outcome.line = testMode ? FoundLine(rename->folder, split->newName, split->name)
                                  : RenamedLine(rename->folder, split->newName, split->name);
        } else {
          blocked.Add(to);
          outcome.line = ErrorRenamingLine(rename->folder, split->newName, split->name);
        }
      } else {
        // Which names the line meant is not known: every name it could give
        // back is kept from older lines.
        for (const RenameSplit &candidate : rename->splits) blocked.Add(rename->folder + candidate.name);
        outcome.line = u"Error renaming: " + rename->line.substr(std::u16string_view(u"Renamed: ").size());
      }
      if (outcome.fault == UndoFault::None) ++counts.undone;
      else ++counts.faults[static_cast<size_t>(outcome.fault)];
      if (outcome.fault != UndoFault::None && outcome.reason.empty()) outcome.reason = UndoFaultText(outcome.fault);
      if (host) host->LineDone(outcome);
    }
  }
  return counts;
}

}  // namespace

const char16_t *UndoFaultText(UndoFault fault) {
  switch (fault) {
    case UndoFault::None: return u"undone";
    case UndoFault::TargetExists: return u"target exists";
    case UndoFault::SourceGone: return u"source gone";
    case UndoFault::NotExact: return u"the line cannot name the file exactly";
    case UndoFault::Ambiguous: return u"the line can be read in more than one way";
    case UndoFault::Blocked: return u"a newer rename of that name was not undone";
    case UndoFault::Refused: return u"refused";
    case UndoFault::CutLine: return u"cut line";
  }
  return u"";
}

void SortNewestFirst(std::vector<RunLogContent> &logs) {
  std::vector<std::pair<fs::file_time_type, size_t>> order;
  for (size_t i = 0; i < logs.size(); ++i) {
    std::error_code error;
    order.emplace_back(fs::last_write_time(FileSystemPath(logs[i].path), error), i);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
    return a.first != b.first ? a.first > b.first : a.second > b.second;
  });
  std::vector<RunLogContent> sorted;
  for (const auto &entry : order) sorted.push_back(std::move(logs[entry.second]));
  logs = std::move(sorted);
}

UndoCounts PlanUndo(const std::vector<RunLogContent> &logs, UndoHost *host) {
  SimulatedDisk disk;
  return Undo(logs, disk, true, host);
}

UndoCounts CarryOutUndo(const std::vector<RunLogContent> &logs, UndoHost &host) {
  RealDisk disk;
  return Undo(logs, disk, false, &host);
}

}  // namespace kestrin
