#include "run_log_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"
#include "text_log.h"
#ifdef _WIN32
#include "platform/win32_paths.h"
#else
#include "platform/native_names.h"
#endif

namespace kestrin {
namespace {

constexpr std::u16string_view kRenamedHead = u"Renamed: ";
constexpr std::u16string_view kArrow = u" -> ";

std::FILE *OpenForReading(const std::u16string &path) {
#ifdef _WIN32
  return _wfopen(platform::ToWin32Path(path).c_str(), L"rb");
#else
  return std::fopen(platform::ToNativeName(path).c_str(), "rbe");
#endif
}

// On Windows a name can never hold these; in a log line they stand for what
// the code page could not hold (older logs carry no marker for it).
bool HoldsCharacterNoNameCanHold(std::u16string_view name) {
#ifdef _WIN32
  return name.find_first_of(u"?*<>|\":") != std::u16string_view::npos;
#else
  (void)name;
  return false;
#endif
}

}  // namespace

bool EntryExists(const std::u16string &path) { return platform::EntryExists(path); }

std::optional<LoggedRename> ParseRenamedLine(const std::u16string &line, bool exact) {
  if (!line.starts_with(kRenamedHead)) return std::nullopt;
  LoggedRename rename;
  rename.line = line;
  rename.exact = exact;
  const std::u16string_view rest = std::u16string_view(line).substr(kRenamedHead.size());
  size_t folderEnd = rest.size();
  while (folderEnd > 0 && !platform::IsPathDelimiter(rest[folderEnd - 1])) --folderEnd;
  rename.folder = std::u16string(rest.substr(0, folderEnd));
  const std::u16string_view names = rest.substr(folderEnd);
  for (size_t at = names.find(kArrow); at != std::u16string_view::npos; at = names.find(kArrow, at + 1)) {
    RenameSplit split{std::u16string(names.substr(0, at)), std::u16string(names.substr(at + kArrow.size()))};
    if (split.name.empty() || split.newName.empty()) continue;
    if (HoldsCharacterNoNameCanHold(split.name) || HoldsCharacterNoNameCanHold(split.newName)) {
      rename.exact = false;
      continue;
    }
    rename.splits.push_back(std::move(split));
  }
  if (rename.folder.empty() || !platform::IsFullPath(rename.folder.str()) || rename.splits.empty())
    rename.exact = false;
  if (rename.exact && rename.splits.size() == 1) {
    const RenameSplit &split = rename.splits.front();
    if (line.size() == kRenamedHead.size() + rename.folder.size() + split.name.size() + kArrow.size() +
                           split.newName.size())
      std::u16string().swap(rename.line);  // Line() gives it back from its parts
  }
  return rename;
}

std::u16string LoggedRename::Line() const {
  if (!line.empty() || splits.size() != 1) return line;
  return std::u16string(kRenamedHead) + folder.str() + splits.front().name + std::u16string(kArrow) +
         splits.front().newName;
}

const std::u16string &SharedText::Empty() {
  static const std::u16string empty;
  return empty;
}

std::optional<std::u16string> ReadRunLog(const std::u16string &path, RunLogContent &content) {
  content = RunLogContent{path, {}};
  std::FILE *file = OpenForReading(path);
  if (!file) return u"Cannot open file \"" + path + u"\". " + platform::ErrorText(errno);

  // Read in blocks, a line at a time: only the parsed lines are held.
  size_t lineNumber = 0;
  bool fileLines = false, anything = false;
  // A log that starts with the UTF-8 byte-order mark is UTF-8; one without
  // it is read as its writer wrote it (on Windows the ANSI code page).
  bool utf8 = false;
  const auto takeLine = [&](std::string_view bytes, bool cut) {
    ++lineNumber;
    if (lineNumber == 1 && bytes.starts_with(kUtf8ByteOrderMark)) {
      utf8 = true;
      bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    bool exact = true;
    const std::u16string line = DecodeLogLine(bytes, exact, utf8);
    if (cut) {
      // A line the writer never finished: what it names may be any other
      // entry ("x" of a cut "x y"), so nothing acts on it.
      LoggedRename rename;
      rename.lineNumber = lineNumber;
      rename.line = line;
      rename.exact = false;
      rename.cut = true;
      content.renames.push_back(std::move(rename));
    } else if (std::optional<LoggedRename> rename = ParseRenamedLine(line, exact)) {
      rename->lineNumber = lineNumber;
      // A run's lines come folder by folder: each folder's text is kept once.
      if (!content.renames.empty()) rename->folder.ShareWith(content.renames.back().folder);
      content.renames.push_back(std::move(*rename));
      fileLines = true;
    } else if (line.starts_with(u"Found: ") || line.starts_with(u"Error renaming: ")) {
      fileLines = true;
    }
  };
  // As many places as the file has lines, so that the list never grows
  // into twice the room it needs.
  {
    size_t lines = 0;
    char counting[65536];
    for (size_t got; (got = std::fread(counting, 1, sizeof counting, file)) > 0;)
      lines += static_cast<size_t>(std::count(counting, counting + got, '\n'));
    content.renames.reserve(lines + 1);
    std::rewind(file);
  }
  std::string pending;
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    anything = true;
    std::string_view block(buffer, got);
    for (size_t end; (end = block.find('\n')) != std::string_view::npos; block.remove_prefix(end + 1)) {
      if (pending.empty()) {
        takeLine(block.substr(0, end), false);
      } else {
        pending.append(block.substr(0, end));
        takeLine(pending, false);
        pending.clear();
      }
    }
    pending.append(block);
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) return u"Cannot read file \"" + path + u"\". " + platform::ErrorText(error);
  if (lineNumber == 0 && pending == kUtf8ByteOrderMark) {
    pending.clear();  // the log of a run that found nothing
    anything = false;
  }
  if (!pending.empty()) takeLine(pending, true);
  if (content.renames.size() < content.renames.capacity() / 2) content.renames.shrink_to_fit();
  content.isRunLog = !anything || fileLines;
  return std::nullopt;
}

RenameResolution ResolveRename(const LoggedRename &rename,
                               const std::function<bool(const std::u16string &)> &exists,
                               const RenameSplit **split) {
  *split = nullptr;
  if (!rename.exact || rename.cut) return RenameResolution::NotExact;
  if (rename.splits.size() == 1) {
    *split = &rename.splits.front();
    return exists(rename.folder + rename.splits.front().newName) ? RenameResolution::Resolved
                                                                 : RenameResolution::Gone;
  }
  int found = 0;
  for (const RenameSplit &candidate : rename.splits) {
    if (!exists(rename.folder + candidate.newName)) continue;
    ++found;
    *split = &candidate;
  }
  if (found == 1) return RenameResolution::Resolved;
  *split = nullptr;
  return found == 0 ? RenameResolution::Gone : RenameResolution::Ambiguous;
}

std::optional<std::u16string> LoadRunLogRecords(const std::u16string &path, std::vector<TLogRecord> &records) {
  RunLogContent content;
  if (std::optional<std::u16string> error = ReadRunLog(path, content)) return error;
  for (auto line = content.renames.rbegin(); line != content.renames.rend(); ++line) {
    const LoggedRename &rename = *line;
    if (rename.cut) {
      records.push_back(MakeLogRecord(u"Not loaded: cut line: " + rename.Line(), {}, {}, {}, LogEntryKind::Message));
      continue;
    }
    const RenameSplit *split = nullptr;
    RenameResolution resolution = ResolveRename(rename, EntryExists, &split);
    if (resolution == RenameResolution::Gone && rename.splits.size() > 1) {
      // Undone already, perhaps: the entry under its old name tells which.
      const RenameSplit *undone = nullptr;
      int found = 0;
      for (const RenameSplit &candidate : rename.splits)
        if (EntryExists(rename.folder + candidate.name)) ++found, undone = &candidate;
      if (found == 1) split = undone;
      else resolution = RenameResolution::Ambiguous;  // never guessed
    }
    if (resolution == RenameResolution::NotExact || resolution == RenameResolution::Ambiguous) {
      const std::u16string why = resolution == RenameResolution::NotExact
                                     ? u"Not loaded: the line cannot name its files exactly: "
                                     : u"Not loaded: the line can be read in more than one way: ";
      records.push_back(MakeLogRecord(why + rename.Line(), {}, {}, {}, LogEntryKind::Message));
      continue;
    }
    if (!split) split = &rename.splits.front();  // the only split: its entry has gone
    records.push_back(MakeLogRecord({}, rename.folder, split->name, split->newName, LogEntryKind::Renamed));
  }
  return std::nullopt;
}

}  // namespace kestrin
