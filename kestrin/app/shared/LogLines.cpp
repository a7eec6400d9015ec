/*
 * Turns one rename log record into what a view shows: cell text and icon per column, a tooltip
 * only for failed file renames, and the result of "Undo/Do This Rename" turned into what the view
 * must repaint or report.
 */
#include "LogLines.h"

#include "control_characters.h"

namespace kestrin {

std::u16string LogColumnText(const TLogRecord &record, int column) {
  switch (column) {
    case 0: return record.IsFileEntry ? record.Folder : record.Message;
    case 1: return record.IsFileEntry ? record.OriginalName : std::u16string();
    case 2: return record.IsFileEntry ? record.NewName : std::u16string();
    default: return {};
  }
}

int LogColumnImage(const TLogRecord &record, int column) { return column == 0 ? record.ImageIndex : -1; }

std::u16string LogLineTip(const TLogRecord &record) {
  if (!record.IsFileEntry || record.ImageIndex != kImageFailed || record.Reason.empty()) return {};
  return u"Not renamed: " + ShowControlCharacters(record.Reason);
}

TLogCommandOutcome UndoDoThisRename(RenameEngine &engine, TLogRecord &record) {
  TLogCommandOutcome outcome;
  const UndoResult result = engine.UndoDoThisRename(record);
  // Only a rename that was made or one that failed changes the line; every other outcome leaves it
  // as it was drawn.
  outcome.LineChanged = result.outcome == UndoOutcome::Renamed || result.outcome == UndoOutcome::Failed;
  // A duplicate target takes precedence over a save error, so at most one of the two texts is set.
  if (result.outcome == UndoOutcome::TargetExists) outcome.DuplicateName = result.dialogText;
  else if (result.saveError) outcome.StandardError = *result.saveError;
  return outcome;
}

}  // namespace kestrin
