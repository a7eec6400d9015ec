#include "percent_decode.h"

#include "platform/native_names.h"
#include "utf8_escapes.h"

namespace kestrin {
namespace {

bool IsDecimalDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

int HexValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  return -1;
}

std::u16string Number(size_t value) { return platform::Utf16(std::to_string(value)); }

}  // namespace

DecodeOutcome DecodePercentEscapes(std::u16string_view name, Utf8Escapes utf8) {
  DecodeOutcome outcome;
  std::u16string &out = outcome.name;
  out.reserve(name.size());
  size_t pos = 0;
  while (pos < name.size()) {
    if (name[pos] != u'%') {
      out += name[pos++];
      continue;
    }
    if (utf8 == Utf8Escapes::Decoded) {
      // Two to four escapes (six to twelve code units) give one character
      // (one or two code units): the name still never grows.
      if (const size_t taken = DecodeUtf8EscapeRun(name, pos, out)) {
        pos += taken;
        continue;
      }
    }
    const size_t percent = pos++;
    if (pos >= name.size() || !IsDecimalDigit(name[pos])) {
      // Not an escape: keep the percent sign and look at what follows as usual.
      out += u'%';
      continue;
    }
    if (pos + 1 >= name.size()) {
      outcome.endOfNameError = u"Error decoding URL style (%XX) encoded string at position " +
                               Number(percent + 1) + u" ";
      return outcome;
    }
    const int low = HexValue(name[pos + 1]);
    if (low < 0) {
      outcome.invalidEscapeMessage = u"Invalid URL encoded character (" +
                                     std::u16string(name.substr(percent, 3)) +
                                     u") at position " + Number(percent + 1) + u" " +
                                     std::u16string(name);
      out.append(name.substr(percent));
      return outcome;
    }
    out += static_cast<char16_t>((name[pos] - u'0') * 16 + low);
    pos += 2;
  }
  return outcome;
}

EndOfNameDecodeError::EndOfNameDecodeError(std::u16string message)
    : std::runtime_error(platform::Utf8(message)), message_(std::move(message)) {}

std::u16string PercentDecodeName(std::u16string_view name, InvalidEscapeReporter &reporter,
                                 Utf8Escapes utf8) {
  DecodeOutcome outcome = DecodePercentEscapes(name, utf8);
  if (outcome.endOfNameError) throw EndOfNameDecodeError(std::move(*outcome.endOfNameError));
  if (outcome.invalidEscapeMessage) reporter.ReportInvalidEscape(*outcome.invalidEscapeMessage);
  return std::move(outcome.name);
}

std::u16string FoldAccents(std::u16string_view name) {
  // No replacement yields a letter that another one replaces, so one pass
  // over the name gives the same result as the replacements one after another.
  std::u16string out(name);
  for (char16_t &unit : out) {
    switch (unit) {
      case u'\u00E1': unit = u'a'; break;       // á
      case u'\u00E9': unit = u'e'; break;       // é
      case u'\u00F3': unit = u'o'; break;       // ó
      case u'\u00F5': unit = u'\u00F6'; break;  // õ -> ö
      case u'\u00FB': unit = u'\u00FC'; break;  // û -> ü
      case u'\u00C1': unit = u'A'; break;       // Á
      case u'\u00C9': unit = u'E'; break;       // É
      case u'\u00D3': unit = u'O'; break;       // Ó
      case u'\u00D5': unit = u'\u00D6'; break;  // Õ -> Ö
      case u'\u00D4': unit = u'\u00D6'; break;  // Ô -> Ö
      case u'\u00DA': unit = u'U'; break;       // Ú
      case u'\u00DB': unit = u'\u00DC'; break;  // Û -> Ü
      default: break;
    }
  }
  return out;
}

}  // namespace kestrin
