/*
 * Checks DecodePercentEscapes, which turns %XX escapes in a file name back into characters, and
 * PercentDecodeName, which passes malformed escapes to an InvalidEscapeReporter and throws
 * EndOfNameDecodeError when the name ends in '%' and one hex digit. The outcome carries the
 * decoded name plus optional messages, and the valid cases fix which texts count as escapes at
 * all. With Utf8Escapes::Decoded, escapes that form a UTF-8 sequence decode to one character; this
 * is checked against a shared case table read through the native-name layer. FoldAccents maps a
 * fixed set of accented letters.
 */
#include <gtest/gtest.h>

#include "percent_decode.h"
#include "platform/native_names.h"
#include "utf8_escape_cases.h"

namespace kestrin {
namespace {

using platform::Utf16;
using platform::Utf8;

// One parameter of DecodeValid: a name and the decoded name expected for it.
struct DecodeCase {
  std::u16string input;
  std::u16string expected;
};

class DecodeValid : public ::testing::TestWithParam<DecodeCase> {};

// Valid here means both optional messages stay empty, not that anything changed.
TEST_P(DecodeValid, DecodesWithoutReport) {
  const DecodeOutcome outcome = DecodePercentEscapes(GetParam().input);
  EXPECT_EQ(outcome.name, GetParam().expected) << Utf8(GetParam().input);
  EXPECT_FALSE(outcome.invalidEscapeMessage);
  EXPECT_FALSE(outcome.endOfNameError);
}

// In this default mode, escapes of A0 and above stay as written (%E9, %C3%A9, %A0%ff%a0), while
// %9F becomes the single unit U+009F. A '%' followed by a non-hex character, or by nothing, is
// kept as plain text. "x%2541" gives "x%41" because the result is not decoded again.
INSTANTIATE_TEST_SUITE_P(
    WorkedResultsAndEdges, DecodeValid,
    ::testing::Values(DecodeCase{u"My%20Song.mp3", u"My Song.mp3"},
                      DecodeCase{u"a%2ab", u"a*b"},
                      DecodeCase{u"%%41", u"%A"},
                      DecodeCase{u"100%", u"100%"},
                      DecodeCase{u"%E9t%E9", u"%E9t%E9"},
                      DecodeCase{u"%C3%A9", u"%C3%A9"},
                      DecodeCase{u"x%2541", u"x%41"},  // single pass
                      DecodeCase{u"plain name.txt", u"plain name.txt"},
                      DecodeCase{u"a%00b", std::u16string(u"a\0b", 3)},
                      DecodeCase{u"%A0%ff%a0", u"%A0%ff%a0"},
                      DecodeCase{u"%0a", u"\n"},
                      DecodeCase{u"%9F%9f", u"\u009F\u009F"},  // one code unit, no code page
                      DecodeCase{u"end%%", u"end%%"},
                      DecodeCase{u"50%", u"50%"},
                      DecodeCase{u"%", u"%"},
                      DecodeCase{u"%x%20", u"%x "},
                      DecodeCase{u"\u00E9%41\u00E9", u"\u00E9A\u00E9"}));

// Positions count from 1 and point at the '%': in "ab%4G.txt" it sits at index 2, so the message
// says 3, and the message ends with the whole input name.
TEST(DecodeInvalidEscape, ReportsTextAndKeepsRestOfName) {
  struct Case {
    std::u16string input, name, message;
  } cases[] = {
      {u"ab%4G.txt", u"ab%4G.txt", u"Invalid URL encoded character (%4G) at position 3 ab%4G.txt"},
      // The decoded part before the escape is kept, the rest stays as it was.
      {u"x%2G%41", u"x%2G%41", u"Invalid URL encoded character (%2G) at position 2 x%2G%41"},
      {u"a%20b%4 c%20", u"a b%4 c%20",
       u"Invalid URL encoded character (%4 ) at position 6 a%20b%4 c%20"},
      {u"%1%", u"%1%", u"Invalid URL encoded character (%1%) at position 1 %1%"},
  };
  // Decoding stops at the first bad escape: "a%20b%4 c%20" keeps its decoded "a b" and leaves "%4
  // c%20" untouched, even though a valid "%20" follows.
  for (const Case &c : cases) {
    const DecodeOutcome outcome = DecodePercentEscapes(c.input);
    EXPECT_EQ(Utf8(outcome.name), Utf8(c.name));
    ASSERT_TRUE(outcome.invalidEscapeMessage) << Utf8(c.input);
    EXPECT_EQ(Utf8(*outcome.invalidEscapeMessage), Utf8(c.message));
    EXPECT_FALSE(outcome.endOfNameError);
  }
}

// A '%' and one hex digit at the very end is an error of its own kind. In "Track%2" the '%' is at
// index 5, so the position is 6, and this message ends in a blank with no name.
TEST(DecodeEndOfName, EndsWithPercentAndDigit) {
  struct Case {
    std::u16string input, message;
  } cases[] = {
      {u"Track%2", u"Error decoding URL style (%XX) encoded string at position 6 "},
      {u"50%5", u"Error decoding URL style (%XX) encoded string at position 3 "},
      {u"%20%9", u"Error decoding URL style (%XX) encoded string at position 4 "},
  };
  for (const Case &c : cases) {
    const DecodeOutcome outcome = DecodePercentEscapes(c.input);
    ASSERT_TRUE(outcome.endOfNameError) << Utf8(c.input);
    EXPECT_EQ(Utf8(*outcome.endOfNameError), Utf8(c.message));
  }
}

// Collects every reported message so a test can count the calls.
struct Reports : InvalidEscapeReporter {
  std::vector<std::u16string> messages;
  void ReportInvalidEscape(const std::u16string &message) override { messages.push_back(message); }
};

// Only the invalid escape reaches the reporter; the end-of-name case throws instead, which is why
// the count stays at one after the catch.
TEST(PercentDecodeName, ReportsInvalidEscapeAndThrowsAtEndOfName) {
  Reports reports;
  EXPECT_EQ(PercentDecodeName(u"My%20Song", reports), u"My Song");
  EXPECT_TRUE(reports.messages.empty());
  EXPECT_EQ(PercentDecodeName(u"ab%4G.txt", reports), u"ab%4G.txt");
  EXPECT_EQ(reports.messages.size(), 1u);
  try {
    PercentDecodeName(u"Track%2", reports);
    FAIL() << "no error";
  } catch (const EndOfNameDecodeError &error) {
    EXPECT_EQ(error.message(), u"Error decoding URL style (%XX) encoded string at position 6 ");
  }
  EXPECT_EQ(reports.messages.size(), 1u);
}

TEST(DecodeUtf8Sequences, TableOfCases) {
  for (const testing::Utf8EscapeCase &c : testing::Utf8EscapeCases()) {
    SCOPED_TRACE(c.input);
    // Through the file-system layer, so bytes that are not UTF-8 arrive as
    // their stand-ins and must leave as the same bytes.
    const std::u16string input = platform::FromNativeName(c.input);
    // Escapes are read as UTF-8 bytes here, so a whole sequence becomes one character and the name
    // can only shrink.
    const DecodeOutcome outcome = DecodePercentEscapes(input, Utf8Escapes::Decoded);
    EXPECT_FALSE(outcome.endOfNameError);
    EXPECT_EQ(platform::ToNativeName(outcome.name), c.kept);
    EXPECT_LE(outcome.name.size(), input.size());
    // Folded as the run folds: only a name that changed.
    const std::u16string folded = outcome.name == input ? outcome.name : FoldAccents(outcome.name);
    EXPECT_EQ(platform::ToNativeName(folded), c.folded);
  }
}

TEST(DecodeUtf8Sequences, MalformedEscapesReportTheirPlaceInTheNameAsItWas) {
  struct Case {
    std::u16string input, name, message;
  } invalid[] = {
      {u"%C3%A9%4G", u"\u00E9%4G", u"Invalid URL encoded character (%4G) at position 7 %C3%A9%4G"},
      {u"%C3%4G", u"%C3%4G", u"Invalid URL encoded character (%4G) at position 4 %C3%4G"},
  };
  // Positions refer to the name as given: in "%C3%A9%4G" the bad escape starts at index 6, so
  // position 7, even though the decoded character is one unit. A sequence start never completed,
  // such as %C3 before %4G, is kept as written.
  for (const Case &c : invalid) {
    const DecodeOutcome outcome = DecodePercentEscapes(c.input, Utf8Escapes::Decoded);
    EXPECT_EQ(Utf8(outcome.name), Utf8(c.name));
    ASSERT_TRUE(outcome.invalidEscapeMessage) << Utf8(c.input);
    EXPECT_EQ(Utf8(*outcome.invalidEscapeMessage), Utf8(c.message));
  }
  const std::pair<std::u16string, std::u16string> endOfName[] = {
      {u"%C3%A9%2", u"Error decoding URL style (%XX) encoded string at position 7 "},
      {u"%E2%80%9", u"Error decoding URL style (%XX) encoded string at position 7 "},  // cut short
  };
  // A sequence cut short at the end, as in "%E2%80%9", is reported as an end-of-name error at its
  // last '%', not as bad UTF-8.
  for (const auto &[input, message] : endOfName) {
    const DecodeOutcome outcome = DecodePercentEscapes(input, Utf8Escapes::Decoded);
    ASSERT_TRUE(outcome.endOfNameError) << Utf8(input);
    EXPECT_EQ(Utf8(*outcome.endOfNameError), Utf8(message));
  }
}

// Only the listed letters change. á, é, ó and their capitals lose the accent; õ, Õ and Ô become ö
// or Ö; û and Û become ü and Ü; Ú becomes U while ú stays. í, Í, ö, ü, ő and ű are left as they
// are.
TEST(FoldAccents, MapsTheFixedListOnly) {
  EXPECT_EQ(FoldAccents(u"áéóõûÁÉÓÕÔÚÛ"), u"aeoöüAEOÖÖUÜ");
  EXPECT_EQ(FoldAccents(u"Árvíztűrő tükörfúrógép"), u"Arvíztűrő tükörfúrogep");
  EXPECT_EQ(FoldAccents(u"íÍúöüÖÜ plain"), u"íÍúöüÖÜ plain");
}

}  // namespace
}  // namespace kestrin
