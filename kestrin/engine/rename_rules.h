#pragma once
// The rules every rename of the engine follows (a run's, an undo's or a
// redo's): which new names are refused, which renames could not be undone
// from their log, and the rename itself, which never replaces anything.

#include <optional>
#include <string>

namespace kestrin {

// A target name the run refuses to hand to the platform: it holds '\', '/',
// the code unit 0 or another control character (U+0001..U+001F, U+007F,
// U+0080..U+009F), or this system never allows it (on Windows < > : " | ? *,
// a name ending in a blank or a dot, which Windows would cut off, and the
// device names CON, NUL.txt, ...). Test mode applies the same refusals, so
// that what it reports is what a real run would do. The target platform
// refuses control characters in names, and here a line feed or a next line
// in a name would split its line of the run log file.
bool IsRefusedTargetName(const std::u16string &name);
// Why the name is refused, in words, or "" when it is not.
std::u16string RefusedTargetNameReason(const std::u16string &name);

// Why a rename of folder + name cannot be made although its new name is
// allowed, in words, or "": its run log line would not name the entry
// exactly. A control character (C0 or C1) in the folder's path or in the
// name is written as its visible symbol and the line is marked inexact, so
// nothing could undo the rename from its log; the run refuses it instead.
std::u16string UnloggablePathReason(const std::u16string &folder, const std::u16string &name);

// Renames folder + from to folder + to, never replacing anything, unless the
// new name is refused. Returns nothing on success, else why it failed.
std::optional<std::u16string> RenameInFolder(const std::u16string &folder,
                                             const std::u16string &from,
                                             const std::u16string &to);

}  // namespace kestrin
