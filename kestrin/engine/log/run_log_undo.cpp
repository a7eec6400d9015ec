#include "run_log_undo.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <system_error>
#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <time.h>
#endif

#include "log_file_name.h"
#include "log_record.h"
#include "platform/file_system.h"
#include "rename_rules.h"
#ifdef _WIN32
#include "platform/win32_paths.h"
#else
#include "platform/native_names.h"
#endif

namespace kestrin {
namespace {


// Calls visit with every folder above path, the nearest first.
// The paths are views into path: nothing is copied for a folder looked at.
template <typename Visit>
bool AnyAncestorOrSelf(std::u16string_view path, Visit visit) {
  if (visit(path)) return true;
  for (size_t at = path.size(); at-- > 1;)
    if (platform::IsPathDelimiter(path[at]) && visit(path.substr(0, at))) return true;
  return false;
}

size_t PathHash(std::u16string_view path) { return std::hash<std::u16string_view>{}(path); }

// The disk an undo works on: the real one, or a picture of it.
class UndoDisk {
 public:
  virtual ~UndoDisk() = default;
  virtual bool Exists(const std::u16string &path) = 0;
  // True when Rename itself tells a missing source (SourceGone) and a taken
  // target (TargetExists), so that neither needs a look of its own first.
  virtual bool RenameTellsWhatIsMissing() const { return false; }
  // 0, or the fault and the reason.
  virtual UndoFault Rename(const std::u16string &from, const std::u16string &to, std::u16string &reason) = 0;
};

class RealDisk : public UndoDisk {
 public:
  bool Exists(const std::u16string &path) override { return platform::EntryExists(path); }
  bool RenameTellsWhatIsMissing() const override { return true; }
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
//
// A log of 100,000 renames would map 200,000 paths, most of which nothing
// looks up again: a file renamed once, in a folder no line renames. Such a
// path is not kept. A path is kept when another line looks at it or below
// it, or when a folder above it is renamed by some line (which would carry
// it to where another line may look).
class SimulatedDisk : public UndoDisk {
 public:
  explicit SimulatedDisk(const std::vector<RunLogContent> &logs) {
    // A line looks at its paths and at every folder above them, which are
    // the folders above its own folder. A run's lines come folder by folder:
    // those folders are hashed once for each stretch of lines in the same
    // folder, and counted once for the whole stretch.
    std::vector<size_t> seen;  // the paths one line looks at, each once
    std::u16string_view folder;
    std::vector<size_t> folderHashes;  // of the folders above folder's lines
    uint32_t folderLines = 0;          // lines in folder not counted yet
    const auto countFolderLines = [&] {
      for (const size_t hash : folderHashes) lookers_[hash] += folderLines;
      folderLines = 0;
    };
    for (const RunLogContent &log : logs)
      for (const LoggedRename &rename : log.renames) {
        if (rename.splits.empty()) continue;
        if (rename.folder.str() != folder) {
          countFolderLines();
          folder = rename.folder.str();
          folderHashes.clear();
          for (size_t at = folder.size(); at-- > 1;)
            if (platform::IsPathDelimiter(folder[at])) {
              const size_t hash = PathHash(folder.substr(0, at));
              if (std::find(folderHashes.begin(), folderHashes.end(), hash) == folderHashes.end())
                folderHashes.push_back(hash);
            }
        }
        ++folderLines;
        seen.clear();
        for (const RenameSplit &split : rename.splits)
          for (const std::u16string *name : {&split.name, &split.newName}) {
            const size_t hash = PathHash(rename.folder + *name);
            lookers_[hash] |= kRenamed;
            if (std::find(seen.begin(), seen.end(), hash) == seen.end()) seen.push_back(hash);
          }
        for (const size_t hash : seen) ++lookers_[hash];
      }
    countFolderLines();
  }

  bool Exists(const std::u16string &path) override {
    const std::optional<std::u16string> real = RealPath(path);
    return real && disk_.Exists(*real);
  }
  // The caller has found from there and to free.
  UndoFault Rename(const std::u16string &from, const std::u16string &to, std::u16string &) override {
    const std::optional<std::u16string> real = RealPath(from);
    if (!real) return UndoFault::SourceGone;
    // What was below the target is gone with it; what was below the source
    // moves along.
    EraseBelow(to);
    const std::u16string below = from + platform::kPathDelimiter;
    std::vector<std::pair<std::u16string, std::optional<std::u16string>>> moved;
    for (auto it = moved_.lower_bound(below); it != moved_.end() && it->first.starts_with(below);) {
      moved.emplace_back(to + it->first.substr(from.size()), std::move(it->second));
      it = moved_.erase(it);
    }
    for (auto &entry : moved) Map(entry.first, std::move(entry.second));
    Map(to, *real);
    Map(from, std::nullopt);
    return UndoFault::None;
  }

 private:
  void Map(const std::u16string &path, std::optional<std::u16string> real) {
    if (!LookedAtAgain(path)) {
      moved_.erase(path);
      return;
    }
    keyHashes_.insert(PathHash(path));
    moved_.insert_or_assign(path, std::move(real));
  }
  // False for a path only the line at hand looks at, below no folder that a
  // line renames. (A hash shared by chance only keeps a path needlessly.)
  bool LookedAtAgain(const std::u16string &path) const {
    const auto lookers = lookers_.find(PathHash(path));
    if (lookers == lookers_.end() || (lookers->second & ~kRenamed) > 1) return true;
    bool belowRenamed = false;
    AnyAncestorOrSelf(path, [&](std::u16string_view part) {
      if (part.size() == path.size()) return false;
      const auto found = lookers_.find(PathHash(part));
      belowRenamed = found != lookers_.end() && (found->second & kRenamed) != 0;
      return belowRenamed;
    });
    return belowRenamed;
  }
  // Most paths, and most of their folders, were never mapped: their hash is
  // not among the keys', which a lookup in the ordered map would take many
  // comparisons of long common beginnings to find out.
  std::optional<std::u16string> RealPath(const std::u16string &path) const {
    std::optional<std::u16string> result = path;
    AnyAncestorOrSelf(path, [&](std::u16string_view folder) {
      if (!keyHashes_.contains(PathHash(folder))) return false;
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

  // Nothing is renamed on the real disk while a plan looks at it, and the
  // lines of a run come folder by folder.
  platform::EntryLookup disk_;
  std::map<std::u16string, std::optional<std::u16string>, std::less<>> moved_;
  // The hash of every path ever mapped (erased ones too: a false hit costs
  // one lookup).
  std::unordered_set<size_t> keyHashes_;
  // For each path (by hash) that lines look at, or below, how many lines do;
  // kRenamed set for a path some line renames from or to.
  static constexpr uint32_t kRenamed = 0x80000000u;
  std::unordered_map<size_t, uint32_t> lookers_;
};

// Names that an undo may no longer take as its own: the name a line would
// have given back when that line was not undone. What bears such a name now,
// or lies below it, is not the entry an older line renamed. The names move
// with the renames of folders above them.
class BlockedNames {
 public:
  void Add(const std::u16string &path) { names_.insert(path); }
  bool Covers(const std::u16string &path) const {
    if (names_.empty()) return false;
    return AnyAncestorOrSelf(path, [&](std::u16string_view folder) { return names_.find(folder) != names_.end(); });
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
  std::set<std::u16string, std::less<>> names_;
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
        outcome.line = u"Cut line: " + rename->Line();
        ++counts.faults[static_cast<size_t>(outcome.fault)];
        if (host) host->LineDone(outcome);
        continue;
      }
      // Never carried out: the new name is absent and exactly one old name
      // is present (and not one a newer line failed to give back).
      const auto neverCarriedOut = [&] {
        const RenameSplit *present = nullptr;
        int found = 0;
        for (const RenameSplit &candidate : rename->splits)
          if (exists(rename->folder + candidate.name)) ++found, present = &candidate;
        if (found != 1 || blocked.Covers(rename->folder + present->name)) return false;
        outcome = UndoLineOutcome{};
        outcome.rename = &*rename;
        outcome.log = &log;
        outcome.neverCarriedOut = true;
        outcome.line = u"Never carried out: " + rename->folder.str() + present->name + u" -> " + present->newName;
        ++counts.undone;
        ++counts.neverCarriedOut;
        if (host) host->LineDone(outcome);
        return true;
      };
      const RenameSplit *split = nullptr;
      // On the real disk a line of one reading is not looked up first: the
      // rename finds out itself whether the entry is there, as it does
      // whether the old name is taken (it never replaces anything).
      const bool renameDecides = disk.RenameTellsWhatIsMissing() && rename->exact && rename->splits.size() == 1;
      RenameResolution resolution = RenameResolution::Resolved;
      if (renameDecides) split = &rename->splits.front();
      else resolution = ResolveRename(*rename, exists, &split);
      if (renameDecides && blocked.Covers(rename->folder + split->newName) && !exists(rename->folder + split->newName))
        resolution = RenameResolution::Gone;  // gone comes before blocked, as for a line looked up
      if (resolution == RenameResolution::Gone && neverCarriedOut()) continue;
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
        outcome.split = split;
        const std::u16string from = rename->folder + split->newName;
        const std::u16string to = rename->folder + split->name;
        if (outcome.fault == UndoFault::None) {
          if (blocked.Covers(from)) outcome.fault = UndoFault::Blocked;
          else if (std::u16string reason = RefusedTargetNameReason(split->name); !reason.empty())
            outcome.fault = UndoFault::Refused, outcome.reason = std::move(reason);
          else if (!renameDecides && disk.Exists(to)) outcome.fault = UndoFault::TargetExists;
          else if (!testMode && host && !host->BeforeRename(RenamedLine(rename->folder, split->newName, split->name)))
            return counts;  // not logged, so not made
          else outcome.fault = disk.Rename(from, to, outcome.reason);
          // The line written ahead gives way to the one saying so.
          if (renameDecides && outcome.fault == UndoFault::SourceGone && neverCarriedOut()) continue;
          if (renameDecides && (outcome.fault == UndoFault::TargetExists || outcome.fault == UndoFault::SourceGone))
            outcome.reason.clear();  // said as for a line looked up first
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
        outcome.line = u"Error renaming: " + rename->Line().substr(std::u16string_view(u"Renamed: ").size());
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

std::u16string UndoFaultSummary(const UndoCounts &counts) {
  std::u16string list;
  for (size_t i = 1; i < kUndoFaultCount; ++i) {
    if (counts.faults[i] == 0) continue;
    if (!list.empty()) list += u", ";
    const std::string count = std::to_string(counts.faults[i]);
    list.append(count.begin(), count.end());
    list += u" ";
    list += UndoFaultText(static_cast<UndoFault>(i));
  }
  return list;
}

namespace {

// When a run started, from its log file's name ("Process <date time>.log",
// "Undo <date time>.log", " (2)" before ".log" for the next of the same
// second): the date and time read back with the formats that wrote them.
struct RunStart {
  std::optional<std::tm> moment;
  int number = 1;
};

#ifndef _WIN32
// A format's composite directives spelt out, and the characters a file name
// cannot hold replaced as in the name, so that strptime reads the name.
std::string NameFormat(const std::string &format) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      const char directive = format[++i];
      if (directive == 'D') out += NameFormat("%m/%d/%y");
      else if (directive == 'T') out += NameFormat("%H:%M:%S");
      else if (directive == 'R') out += NameFormat("%H:%M");
      else if (directive == 'r') out += NameFormat(nl_langinfo(T_FMT_AMPM));
      else if (directive == 'x') out += NameFormat(nl_langinfo(D_FMT));
      else if (directive == 'X') out += NameFormat(nl_langinfo(T_FMT));
      else out += '%', out += directive;
    } else {
      const std::u16string one = SanitizeFileName(std::u16string(1, static_cast<char16_t>(format[i])));
      out += static_cast<char>(one[0]);
    }
  }
  return out;
}
#endif

RunStart StartOfRun(const std::u16string &path) {
  RunStart start;
  size_t slash = path.size();
  while (slash > 0 && !platform::IsPathDelimiter(path[slash - 1])) --slash;
  std::u16string name = path.substr(slash);
  if (!name.ends_with(u".log")) return start;
  name.resize(name.size() - 4);
  if (name.ends_with(u")")) {
    const size_t open = name.rfind(u" (");
    if (open != std::u16string::npos && open + 3 < name.size()) {
      int number = 0;
      bool digits = true;
      for (size_t i = open + 2; i + 1 < name.size(); ++i) {
        if (name[i] < u'0' || name[i] > u'9' || number > 100000) digits = false;
        else number = number * 10 + (name[i] - u'0');
      }
      if (digits) start.number = number, name.resize(open);
    }
  }
  for (const std::u16string_view prefix :
       {std::u16string_view(kRunLogFilePrefix), std::u16string_view(kUndoLogFilePrefix)}) {
    if (!name.starts_with(prefix)) continue;
#ifndef _WIN32
    const std::string text = platform::ToNativeName(name.substr(prefix.size()));
    const std::string format = NameFormat(nl_langinfo(D_FMT)) + NameFormat(nl_langinfo(T_FMT));
    std::tm moment{};
    moment.tm_mday = 1;
    const char *end = strptime(text.c_str(), format.c_str(), &moment);
    if (end && *end == '\0') start.moment = moment;
#endif
  }
  return start;
}

bool Earlier(const RunStart &a, const RunStart &b) {
  const auto key = [](const RunStart &start) {
    const std::tm &m = *start.moment;
    return std::array<int, 7>{m.tm_year, m.tm_mon, m.tm_mday, m.tm_hour, m.tm_min, m.tm_sec, start.number};
  };
  return key(a) < key(b);
}

}  // namespace

std::optional<std::u16string> OrderNewestFirst(std::vector<RunLogContent> &logs) {
  const size_t count = logs.size();
  if (count < 2) return std::nullopt;
  // A line whose new name is the old name of another log's line: that log
  // ran later. Two logs that build on each other both ways (a run and its
  // undo) say nothing by their lines.
  std::unordered_map<std::u16string, std::vector<size_t>> oldNames;
  for (size_t i = 0; i < count; ++i)
    for (const LoggedRename &rename : logs[i].renames)
      if (!rename.cut)
        for (const RenameSplit &split : rename.splits) oldNames[rename.folder + split.name].push_back(i);
  std::vector<std::vector<bool>> before(count, std::vector<bool>(count, false));
  for (size_t i = 0; i < count; ++i)
    for (const LoggedRename &rename : logs[i].renames)
      if (!rename.cut)
        for (const RenameSplit &split : rename.splits)
          if (auto found = oldNames.find(rename.folder + split.newName); found != oldNames.end())
            for (size_t j : found->second)
              if (j != i) before[i][j] = true;
  oldNames.clear();
  std::vector<size_t> waiting(count, 0);
  for (size_t i = 0; i < count; ++i)
    for (size_t j = i + 1; j < count; ++j)
      if (before[i][j] && before[j][i]) before[i][j] = before[j][i] = false;
  for (size_t i = 0; i < count; ++i)
    for (size_t j = 0; j < count; ++j)
      if (before[i][j]) ++waiting[j];
  std::vector<RunStart> starts;
  for (const RunLogContent &log : logs) starts.push_back(StartOfRun(log.path));

  std::vector<size_t> order;  // oldest first
  std::vector<bool> taken(count, false);
  while (order.size() < count) {
    std::vector<size_t> ready;
    for (size_t i = 0; i < count; ++i)
      if (!taken[i] && waiting[i] == 0) ready.push_back(i);
    if (ready.empty()) {
      std::u16string names;
      for (size_t i = 0; i < count; ++i)
        if (!taken[i]) names += (names.empty() ? u"" : u", ") + logs[i].path;
      return u"The run logs " + names + u" cannot be ordered: their renames build on each other in a circle.";
    }
    size_t next = ready.front();
    for (size_t i : ready) {
      if (i == next) continue;
      if (!starts[i].moment || !starts[next].moment ||
          (!Earlier(starts[i], starts[next]) && !Earlier(starts[next], starts[i])))
        return u"The run logs " + logs[next].path + u" and " + logs[i].path +
               u" cannot be ordered: neither builds on the other, and their names do not tell which run started first.";
      if (Earlier(starts[i], starts[next])) next = i;
    }
    taken[next] = true;
    order.push_back(next);
    for (size_t j = 0; j < count; ++j)
      if (before[next][j]) --waiting[j];
  }
  std::vector<RunLogContent> sorted;
  for (auto it = order.rbegin(); it != order.rend(); ++it) sorted.push_back(std::move(logs[*it]));
  logs = std::move(sorted);
  return std::nullopt;
}

UndoCounts PlanUndo(const std::vector<RunLogContent> &logs, UndoHost *host) {
  SimulatedDisk disk(logs);
  return Undo(logs, disk, true, host);
}

UndoCounts CarryOutUndo(const std::vector<RunLogContent> &logs, UndoHost &host) {
  RealDisk disk;
  return Undo(logs, disk, false, &host);
}

}  // namespace kestrin
