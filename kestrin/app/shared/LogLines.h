// The rename log view's lines as every view shows them: its columns, the
// text and icon of each cell, and "Undo/Do This Rename" on one line with
// what the view must show afterwards.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "log/log_record.h"
#include "rename_engine.h"

namespace kestrin {

inline constexpr std::array<std::u16string_view, 3> LogColumnTitles = {u"Folder", u"Original Filename",
                                                                       u"New Filename"};
inline constexpr std::array<int, 3> LogColumnWidths = {239, 240, 240};
inline constexpr std::u16string_view FolderColumnTitle = u"Folders";

// Menu entries of the two views' context menus and the main menu.
inline constexpr std::u16string_view UndoDoThisRenameCaption = u"Undo/Do This Rename";
inline constexpr std::u16string_view ClearTheLogCaption = u"Clear The Log";
inline constexpr std::u16string_view RemoveThisFolderCaption = u"Remove This Folder";
inline constexpr std::u16string_view ClearTheListCaption = u"Clear The List";

// "Folder": the folder on file lines, the message on message lines;
// "Original Filename" and "New Filename": the names on file lines only.
std::u16string LogColumnText(const TLogRecord &record, int column);
// The line's icon in the first column, none in the others.
int LogColumnImage(const TLogRecord &record, int column);
// The tooltip of a line, the same over each of its cells: on a failed
// rename, why it failed (control characters shown visibly, as in every
// message); empty on every other line.
std::u16string LogLineTip(const TLogRecord &record);

// What a view does after "Undo/Do This Rename" on a line.
struct TLogCommandOutcome {
  bool LineChanged = false;                    // repaint the line
  std::optional<std::u16string> DuplicateName;  // show in an error dialog with one OK button
  std::optional<std::u16string> StandardError;  // show in the standard error box
};

// Undoes, redoes or carries out the line's rename through the engine (the
// first selected line; a message line does nothing).
TLogCommandOutcome UndoDoThisRename(RenameEngine &engine, TLogRecord &record);

}  // namespace kestrin
