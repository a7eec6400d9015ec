/*
 * Builds the rename log's records and the matching text-log lines. MakeLogRecord fills a
 * TLogRecord according to the entry's kind, and Reason is never set here. The three line functions
 * share one builder and differ only in their leading word.
 */
#include "log_record.h"

namespace kestrin {

TLogRecord MakeLogRecord(const std::u16string &message, const std::u16string &folder,
                         const std::u16string &original, const std::u16string &newName,
                         LogEntryKind kind) {
  TLogRecord record;
  switch (kind) {
    // Renamed and Failed lines hold the same fields and differ only in their icon.
    case LogEntryKind::Renamed:
    case LogEntryKind::Failed:
      record.Folder = folder;
      record.OriginalName = original;
      record.NewName = newName;
      record.ImageIndex = kind == LogEntryKind::Renamed ? kImageRenamed : kImageFailed;
      record.IsFileEntry = true;
      break;
    case LogEntryKind::Found:
      record.Folder = folder;
      // The names are stored swapped, so undoing a found line renames the entry from its original
      // name to its decoded one.
      record.OriginalName = newName;
      record.NewName = original;
      record.ImageIndex = kImageFound;
      record.IsFileEntry = true;
      break;
    case LogEntryKind::Message:
      record.Message = message;
      // Message lines use the failed icon and leave Folder and both names empty.
      record.ImageIndex = kImageFailed;
      record.IsFileEntry = false;
      break;
  }
  return record;
}

namespace {
std::u16string Line(const char16_t *head, const std::u16string &folder,
                    const std::u16string &name, const std::u16string &newName) {
  std::u16string line(head);
  // 4 is the length of " -> ".
  line.reserve(line.size() + folder.size() + name.size() + 4 + newName.size());
  line += folder;
  line += name;
  line += u" -> ";
  line += newName;
  return line;
}
}  // namespace

std::u16string FoundLine(const std::u16string &folder, const std::u16string &name,
                         const std::u16string &newName) {
  return Line(u"Found: ", folder, name, newName);
}

std::u16string RenamedLine(const std::u16string &folder, const std::u16string &name,
                           const std::u16string &newName) {
  return Line(u"Renamed: ", folder, name, newName);
}

std::u16string ErrorRenamingLine(const std::u16string &folder, const std::u16string &name,
                                 const std::u16string &newName) {
  return Line(u"Error renaming: ", folder, name, newName);
}

}  // namespace kestrin
