// The text decoder on the frame bytes themselves: result code, text and the
// number of bytes the field occupied, for every encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3v2/text_decoding.h"

namespace sondral {
namespace {

struct DecodeCase {
  const char *name;
  std::vector<uint8_t> data;  // frame data; decoding starts at offset 1 with data[0]
  bool lineBreaks;
  uint8_t result;
  std::string text;
  uint32_t consumed;
};

TEST(TextDecoding, EveryEncodingFollowsItsRules) {
  using std::string;
  const DecodeCase cases[] = {
      // ISO-8859-1: the stopping byte stays in the text.
      {"latin1 to the end", {0x00, 'A', 'B', 'C'}, false, 0, "ABC", 3},
      {"latin1 stops at NUL", {0x00, 'A', 'B', 0x00, 'D'}, false, 0, string("AB\0", 3), 3},
      {"latin1 stops at LF", {0x00, 'A', 0x0A, 'B'}, false, 0, "A\n", 2},
      {"latin1 bell fails", {0x00, 'A', 0x07, 'B'}, false, 8, "", 2},
      {"latin1 bell at the end fails", {0x00, 'A', 0x07}, false, 8, "", 2},
      {"latin1 keeps CR LF with breaks", {0x00, 'A', 0x0D, 0x0A, 'B'}, true, 0, "A\r\nB", 4},
      {"latin1 with breaks keeps the bell", {0x00, 'A', 0x07, 'B'}, true, 0, "A\a", 2},
      {"latin1 high bytes pass", {0x00, 0xE9, 0xFF}, false, 0, "\xE9\xFF", 2},
      // UTF-16: the terminator is dropped, the byte-order mark is counted.
      {"utf16 LE BOM", {0x01, 0xFF, 0xFE, 'A', 0, 'B', 0, 0, 0, 'x', 0}, false, 0, "AB", 8},
      {"utf16 BE BOM", {0x01, 0xFE, 0xFF, 0, 'A', 0, 'B'}, false, 0, "AB", 6},
      {"utf16 without BOM", {0x01, 'A', 0x00}, false, 8, "", 0},
      {"utf16 lone byte for a BOM", {0x01, 0xFF}, false, 8, "", 0},
      {"utf16 BE", {0x02, 0x00, 'A'}, false, 0, "A", 2},
      {"utf16 LE", {0x09, 'A', 0x00}, false, 0, "A", 2},
      {"utf16 odd trailing byte", {0x09, 'A', 0x00, 'B'}, false, 0, "A", 2},
      {"utf16 U+0100", {0x01, 0xFF, 0xFE, 'A', 0, 0x00, 0x01}, false, 4, "A", 6},
      {"utf16 LF fails even with breaks", {0x09, 'A', 0, 0x0A, 0}, true, 8, "", 4},
      {"utf16 latin1 range", {0x02, 0x00, 0xE9}, false, 0, "\xE9", 2},
      // UTF-8: only U+0000..U+00FF have an 8-bit form.
      {"utf8 two-byte", {0x03, 0xC3, 0xA9}, false, 0, "\xE9", 2},
      {"utf8 stops at NUL", {0x03, 'A', 0x00, 'B'}, false, 0, string("A\0", 2), 2},
      {"utf8 euro sign", {0x03, 0xE2, 0x82, 0xAC}, false, 4, "", 0},
      {"utf8 truncated pair", {0x03, 'A', 0xC3}, false, 8, "A", 1},
      {"utf8 stray continuation", {0x03, 0xA9, 'B'}, false, 0, "\x29" "B", 2},
      {"utf8 LF fails", {0x03, 'A', 0x0A}, true, 8, "", 2},
      // Other encodings and empty fields.
      {"encoding 4", {0x04, 'A'}, false, 5, "", 0},
      {"nothing after the encoding", {0x00}, false, 2, "", 0},
  };
  for (const auto &c : cases) {
    std::string text = "stale";
    uint32_t consumed = 99;
    uint8_t result = DecodeText(c.data.data(), static_cast<uint32_t>(c.data.size()), 1,
                                c.lineBreaks, c.data[0], text, consumed);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(consumed, c.consumed) << c.name;
    }
  }
}

TEST(TextDecoding, StartAtOrBeyondTheEndIsEmpty) {
  const uint8_t data[] = {0x00, 'A'};
  std::string text = "stale";
  uint32_t consumed = 7;
  EXPECT_EQ(DecodeText(data, 2, 2, false, 0, text, consumed), 2);
  EXPECT_EQ(text, "");
  EXPECT_EQ(DecodeText(data, 0, 0, false, 0, text, consumed), 2);
}

}  // namespace
}  // namespace sondral
