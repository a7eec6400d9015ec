#pragma once
// Reading a run log file back: its "Renamed: " lines, each the record of one
// rename that happened (by a run, an undo or a redo), in the order they
// happened. The window loads them into its log view; kestrin-cli --undo
// reverses them.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "log_record.h"

namespace kestrin {

// One way to read the part of a line after its folder: the name the entry
// had, " -> ", the name it was given.
struct RenameSplit {
  std::u16string name;     // the name before the rename
  std::u16string newName;  // the name after it
};

// A text that many lines hold alike (the folder of a run's lines), kept once
// for all of them.
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::u16string text) : text_(std::make_shared<const std::u16string>(std::move(text))) {}
  const std::u16string &str() const { return text_ ? *text_ : Empty(); }
  operator const std::u16string &() const { return str(); }
  bool empty() const { return str().empty(); }
  size_t size() const { return str().size(); }
  // Holds other's copy when the two are the same text.
  void ShareWith(const SharedText &other) {
    if (other.text_ && other.text_ != text_ && str() == other.str()) text_ = other.text_;
  }
  friend std::u16string operator+(const SharedText &text, const std::u16string &more) { return text.str() + more; }
  friend bool operator==(const SharedText &text, const std::u16string &other) { return text.str() == other; }

 private:
  static const std::u16string &Empty();
  std::shared_ptr<const std::u16string> text_;
};

// One "Renamed: " line: folder + name + " -> " + new name.
struct LoggedRename {
  size_t lineNumber = 0;  // 1-based, in its file
  // The line as read (without a marker), kept only for a line that Line()
  // could not give back from its parts (not exact, cut, or read in other
  // than one way): a log of 100,000 renames is held whole by --undo.
  std::u16string line;
  // The line as read: line, or for a plain line "Renamed: " + folder + name
  // + " -> " + new name.
  std::u16string Line() const;
  SharedText folder;  // up to and including the last path delimiter
  // Every way the rest can be cut at a " -> ". Names cannot hold a path
  // delimiter, so the folder part is certain, but a name can hold " -> ":
  // then there is more than one way, and the disk decides (ResolveRename).
  std::vector<RenameSplit> splits;
  // False when the line cannot name the files exactly: it carries the marker
  // of an inexact line, its folder part is not a full path, or (on Windows) a
  // name holds a character no Windows name can hold, which is what the code
  // page's "?" stands in for in older logs.
  bool exact = true;
  // The file's last line, without a line end: every line the writer writes
  // ends with one, so this one was cut short (a write that never finished).
  // Whatever it holds, it is never acted on. line holds what was read.
  bool cut = false;
};

struct RunLogContent {
  std::u16string path;
  // In file order, oldest first; a cut last line comes last, with cut set.
  std::vector<LoggedRename> renames;
  // False for a file that holds something, but no line a run log holds
  // ("Renamed: ", "Found: ", "Error renaming: "): not a run log at all.
  bool isRunLog = true;
};

// Reads a run log file (CR LF or LF line ends). A last line without a line
// end is a cut line (LoggedRename::cut), whatever it starts with. Returns the error text when
// the file cannot be read: Cannot open file "<path>". <system reason>.
std::optional<std::u16string> ReadRunLog(const std::u16string &path, RunLogContent &content);

// The "Renamed: " line of one text-log line, or nothing for any other line.
std::optional<LoggedRename> ParseRenamedLine(const std::u16string &line, bool exact);

enum class RenameResolution {
  Resolved,   // exactly one split names an entry that exists: *split
  Gone,       // no split's new name exists
  Ambiguous,  // several do: the line cannot say which rename it was
  NotExact,   // the line cannot name the files exactly (or it is cut)
};

// Which split of the line names what is on disk now. exists(path) says
// whether an entry of that full path exists; the split whose folder + new
// name exists is the one. For a line with a single split and no entry of
// either name the answer is Gone with that split.
RenameResolution ResolveRename(const LoggedRename &rename,
                               const std::function<bool(const std::u16string &)> &exists,
                               const RenameSplit **split);

// What "File > Open Run Log..." adds to the log view: each "Renamed: " line
// of the file, newest first (so that undoing the lines in the order shown
// takes an entry back before the folder it lies in), as a renamed line (folder, name before, name
// after, icon 0), so that "Undo/Do This Rename" undoes it. A cut last line
// becomes a message line with the error icon ("Not loaded: cut line: "). A line whose
// names hold " -> " is read the way the disk confirms (the entry under its
// new name, or else under its old one); a line that stays ambiguous, or that
// cannot name the files exactly, becomes a message line with the error icon
// that names the line and why, and nothing can act on it. Returns the error
// text when the file cannot be read.
std::optional<std::u16string> LoadRunLogRecords(const std::u16string &path, std::vector<TLogRecord> &records);

// True when an entry of that path exists, whatever its kind (a symbolic link
// is not followed).
bool EntryExists(const std::u16string &path);

}  // namespace kestrin
