// The number conversion behind genre references: what it accepts decides
// which TCON texts are shown as names.
#include <gtest/gtest.h>

#include <string>

#include "id3v2/genre.h"

namespace sondral {
namespace {

struct Conversion {
  std::string text;
  bool ok;
  int32_t number;
};

TEST(GenreNumberConversion, AcceptsDecimalHexSignsAndLeadingBlanks) {
  // Taken together, these cases say that an optional sign is followed by decimal digits or by hex
  // introduced by $, x, X or 0x. Leading blanks pass, but trailing text fails. Hex up to $FFFFFFFF
  // wraps to a negative value, while decimal beyond the int32 range fails.
  const Conversion cases[] = {
      {"13", true, 13},
      {"  13", true, 13},
      {"+13", true, 13},
      {"-1", true, -1},
      {"$1F", true, 31},
      {"x1f", true, 31},
      {"X10", true, 16},
      {"0x10", true, 16},
      {"-$10", true, -16},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$FFFFFFFF", true, -1},
      {std::string("13\0xyz", 6), true, 13},  // read up to the first NUL
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"13 ", false, 0},
      {"13)", false, 0},
      {"1.5", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$100000000", false, 0},
      {"--1", false, 0},
      {"Pop", false, 0},
  };
  for (const auto &c : cases) {
    // The number is preset to a marker, so a call that reports success must really write the
    // expected number; after a failure the number is not checked.
    int32_t number = 12345;
    EXPECT_EQ(TextToInt32(c.text, number), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(number, c.number) << '"' << c.text << '"';
    }
  }
}

TEST(GenreNumberConversion, NameTableHasExactlyItsRows) {
  const std::pair<int32_t, const char *> rows[] = {
      {0, "Blues"},    {13, "Pop"},         {40, "AlternRock"}, {67, "Psychadelic"},
      {84, "Fast Fusion"}, {123, "A capella"}, {125, "Dance Hall"}, {255, "Unknown"}};
  for (const auto &[number, name] : rows) {
    // GenreName must leave text unchanged for numbers it has no row for, and the second loop
    // checks this against the same marker.
    std::string text = "keep";
    GenreName(number, text);
    EXPECT_EQ(text, name) << number;
  }
  // These numbers sit around the table's ends: 126 follows the last named row, 125, while 254 and
  // 256 surround 255.
  for (int32_t number : {-1, 126, 200, 254, 256}) {
    std::string text = "keep";
    GenreName(number, text);
    EXPECT_EQ(text, "keep") << number;
  }
}

}  // namespace
}  // namespace sondral
