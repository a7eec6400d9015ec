/*
 * Decides which new names a rename refuses and which paths a run log line could not name exactly,
 * and performs a rename that never replaces an existing entry. RenameInFolder checks the target
 * name before the platform is called, so a refused name never reaches the file system.
 */
#include "rename_rules.h"

#include "control_characters.h"
#include "platform/file_system.h"

namespace kestrin {

std::u16string RefusedTargetNameReason(const std::u16string &name) {
  for (const char16_t unit : name) {
    // Separators are refused first, so a name holding both a separator and a control character
    // gets the separator reason.
    if (unit == u'\\' || unit == u'/') return u"the new name holds \"/\" or \"\\\"";
    if (IsControlCharacter(unit) || IsC1ControlCharacter(unit)) {
      static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
      std::u16string reason = u"the new name holds the control character U+00";
      // Example: unit 0x1F gives digits 1 and F, so the reason reads "U+001F". A C1 unit such as
      // 0x85 gives "U+0085".
      reason += kHexDigits[unit >> 4];
      reason += kHexDigits[unit & 0xF];
      return reason;
    }
  }
  // The platform's own rules decide only when every unit passed the checks above, and its reason
  // or "" is returned.
  return platform::RefusedNameReason(name);
}

bool IsRefusedTargetName(const std::u16string &name) { return !RefusedTargetNameReason(name).empty(); }

std::u16string UnloggablePathReason(const std::u16string &folder, const std::u16string &name) {
  // The folder is scanned before the name, so the first control character in the folder's path is
  // the one reported.
  for (const std::u16string *part : {&folder, &name})
    for (const char16_t unit : *part) {
      if (!IsControlCharacter(unit) && !IsC1ControlCharacter(unit)) continue;
      static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
      std::u16string reason = u"the path holds the control character U+00";
      reason += kHexDigits[unit >> 4];
      reason += kHexDigits[unit & 0xF];
      return reason + u", which its run log line cannot name exactly";
    }
  return {};
}

std::optional<std::u16string> RenameInFolder(const std::u16string &folder,
                                             const std::u16string &from,
                                             const std::u16string &to) {
  if (std::u16string reason = RefusedTargetNameReason(to); !reason.empty()) return reason;
  // A nonzero platform error code is turned into its text. Zero means the rename was made.
  if (const int error = platform::RenameWithoutReplacing(folder + from, folder + to))
    return platform::ErrorText(error);
  return std::nullopt;
}

}  // namespace kestrin
