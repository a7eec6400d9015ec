#pragma once
// One line of the rename log, and the lines of the text log that go with it.

#include <cstdint>
#include <string>

namespace kestrin {

// Icon of a log line, the index into the log view's image list.
enum LogImageIndex : int32_t {
  kImageRenamed = 0,  // renamed or done
  kImageFound = 1,    // found in test mode
  kImageFailed = 2,   // failed, or an error message
};

// The four kinds of line a run creates.
enum class LogEntryKind { Renamed, Failed, Found, Message };

// The data of one line of the rename log. On file lines "Undo/Do This Rename"
// renames Folder + NewName to Folder + OriginalName.
struct TLogRecord {
  std::u16string Message;       // text of a message line; empty on file lines
  std::u16string Folder;        // folder of the entry, ending with '/'; empty on message lines
  std::u16string OriginalName;  // shown under "Original Filename"
  std::u16string NewName;       // shown under "New Filename"
  int32_t ImageIndex = kImageFailed;
  bool IsFileEntry = false;
  // Why the run did not make this line's rename, in words ("File exists",
  // a refused name's rule, ...); empty on every other line.
  std::u16string Reason;

  bool operator==(const TLogRecord &) const = default;
};

// The record of a line of the given kind, for the entry named original in
// folder whose decoded name is newName. A found line holds the two names the
// other way round, so that undoing it carries out the rename test mode left.
TLogRecord MakeLogRecord(const std::u16string &message, const std::u16string &folder,
                         const std::u16string &original, const std::u16string &newName,
                         LogEntryKind kind);

// Text-log lines: "Found: ", "Renamed: " and "Error renaming: " followed by
// folder, name, " -> " and the new name, joined without separators.
std::u16string FoundLine(const std::u16string &folder, const std::u16string &name,
                         const std::u16string &newName);
std::u16string RenamedLine(const std::u16string &folder, const std::u16string &name,
                           const std::u16string &newName);
std::u16string ErrorRenamingLine(const std::u16string &folder, const std::u16string &name,
                                 const std::u16string &newName);

}  // namespace kestrin
