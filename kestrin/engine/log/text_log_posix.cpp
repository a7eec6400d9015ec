// The encoding of a run log line on POSIX: each name's own bytes.
#include "control_characters.h"
#include "platform/native_names.h"
#include "text_log.h"

namespace kestrin {

// The bytes of every name as they are, whatever the locale: the log must be
// able to name the files it speaks of. Only control characters, which would
// break the line, are written otherwise, and the line is marked for them.
std::string EncodeLogLine(const std::u16string &line) {
  if (!ContainsShownControlCharacter(line)) return platform::ToNativeName(line);
  return platform::ToNativeName(kInexactLineMarker + ShowControlCharacters(line));
}

// A POSIX log holds each name's own bytes either way.
std::u16string DecodeLogLineText(std::string_view bytes, bool) { return platform::FromNativeName(bytes); }

}  // namespace kestrin
