#pragma once
// Decoding of percent escapes in one bare name, and folding of accented letters.
//
// Only escapes whose first digit is decimal are decoded (%00..%9F), each into
// one UTF-16 code unit; escaped bytes are never joined into multi-byte
// characters, so %C3%A9 stays as it is. The opt-in mode "Decode UTF-8
// sequences" adds one rule in front: a run of escapes that forms one
// well-formed UTF-8 sequence becomes that one character (%C3%A9 gives é).

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrin {

// What one pass of the decoder found.
struct DecodeOutcome {
  // The decoded name. At an invalid escape: the decoded part before it, then
  // the rest of the name unchanged from the escape on, so nothing is lost.
  std::u16string name;
  // Set at an invalid escape (percent, decimal digit, non-hex code unit):
  // "Invalid URL encoded character (%4G) at position 3 ab%4G.txt".
  std::optional<std::u16string> invalidEscapeMessage;
  // Set when the name ends with a percent sign and one decimal digit:
  // "Error decoding URL style (%XX) encoded string at position 6 ".
  // Such a name ends the whole run.
  std::optional<std::u16string> endOfNameError;
};

// Whether runs of escapes that spell one UTF-8 character are decoded to it.
// Escapes outside such a run follow the narrow rule either way.
enum class Utf8Escapes { Kept, Decoded };

// The decoder itself, without side effects.
DecodeOutcome DecodePercentEscapes(std::u16string_view name, Utf8Escapes utf8 = Utf8Escapes::Kept);

// The run-ending error of a name that ends inside an escape. what() is the
// message in UTF-8; message() the same in UTF-16.
class EndOfNameDecodeError : public std::runtime_error {
 public:
  explicit EndOfNameDecodeError(std::u16string message);
  const std::u16string &message() const { return message_; }

 private:
  std::u16string message_;
};

// Receives the report of an invalid escape (a message line of the rename log
// and the same text as a text-log line).
class InvalidEscapeReporter {
 public:
  virtual ~InvalidEscapeReporter() = default;
  virtual void ReportInvalidEscape(const std::u16string &message) = 0;
};

// Decodes a name as the folder run does: an invalid escape is reported through
// reporter, the end-of-name error is thrown as EndOfNameDecodeError.
std::u16string PercentDecodeName(std::u16string_view name, InvalidEscapeReporter &reporter,
                                 Utf8Escapes utf8 = Utf8Escapes::Kept);

// Replaces the fixed list of accented letters (á é ó õ û Á É Ó Õ Ô Ú Û) by
// plainer ones; every other code unit passes unchanged. Same length out.
std::u16string FoldAccents(std::u16string_view name);

}  // namespace kestrin
