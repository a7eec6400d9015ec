/*
 * Applies the folder list's rules to a path. FolderPathFault checks for control characters first,
 * then for a full path, then the length, and reports the first fault it finds;
 * FolderRefusedMessage words that fault for the error box. The remaining helpers deal with
 * delimiters: the form sent to the icon query, the folder part of a picked name, and the list's
 * form that ends with a delimiter.
 */
#include "FolderListRules.h"

#include "control_characters.h"
#include "platform/file_system.h"
#include "platform/native_names.h"

namespace kestrin {

namespace {

// How much of an overlong path a message shows.
constexpr size_t ShownStart = 120;

// Windows counts UTF-16 code units; elsewhere the length is the byte count of the native
// file-system name, so one non-ASCII character can count for several.
size_t PathLength(std::u16string_view path) {
#ifdef _WIN32
  return path.size();
#else
  return platform::ToNativeName(std::u16string(path)).size();
#endif
}

}  // namespace

TFolderPathFault FolderPathFault(std::u16string_view path) {
  if (ContainsControlCharacter(path)) return TFolderPathFault::ControlCharacter;
  if (!platform::IsFullPath(path)) return TFolderPathFault::NotAFullPath;
  if (PathLength(path) > kLongestFolderPath) return TFolderPathFault::TooLong;
  return TFolderPathFault::None;
}

std::u16string FolderRefusedMessage(std::u16string_view path, TFolderPathFault fault) {
  std::u16string shown = ShowControlCharacters(path);
  // Only a TooLong path is shortened: a shown text longer than 120 characters becomes its first
  // 120 followed by an ellipsis.
  if (fault == TFolderPathFault::TooLong && shown.size() > ShownStart) shown = shown.substr(0, ShownStart) + u"\u2026";
  std::u16string reason;
  switch (fault) {
    case TFolderPathFault::None: return {};
    case TFolderPathFault::NotAFullPath: reason = u"it is not a full path."; break;
    case TFolderPathFault::ControlCharacter: reason = u"its path holds a control character."; break;
    case TFolderPathFault::TooLong: reason = u"its path is longer than the longest path this system allows."; break;
  }
  return u"The folder \"" + shown + u"\" cannot be added: " + reason;
}

std::u16string IconQueryPath(std::u16string_view path) {
  // "C:\" and "/" keep their delimiter; every other folder is named without it.
  const size_t rootLength = path.size() >= 2 && path[1] == u':' ? 3 : 1;
  // A drive-letter root such as "C:\" is 3 long and any other root is 1. So "/music/" loses its
  // last delimiter, while "/" and "C:\" stay whole.
  if (path.size() > rootLength && platform::IsPathDelimiter(path.back())) return std::u16string(path.substr(0, path.size() - 1));
  return std::u16string(path);
}

std::u16string FolderPartOf(std::u16string_view name) {
  // The loop walks back to just after the last delimiter, or after a drive's colon. "/music/a.mp3"
  // gives "/music/", "C:a" gives "C:", and "a" gives an empty string.
  size_t at = name.size();
  while (at > 0 && !platform::IsPathDelimiter(name[at - 1]) && !(at == 2 && name[1] == u':')) --at;
  return std::u16string(name.substr(0, at));
}

std::u16string WithTrailingDelimiter(std::u16string_view path) {
  std::u16string result(path);
  // An empty path becomes the delimiter on its own.
  if (result.empty() || !platform::IsPathDelimiter(result.back())) result += platform::kPathDelimiter;
  return result;
}

}  // namespace kestrin
