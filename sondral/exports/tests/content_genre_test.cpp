// ID3v2_GetGenre: the TCON text, with one numeric reference resolved.
#include <string>

#include "content_fixture.h"

namespace {

using Genre = ContentTest;

// Only a lone reference resolves: "(13)" or "13" gives Pop, and 255 gives Unknown. A number the
// table lacks, a negative number, a reference followed by text, "(RX)", "(CR)" and an unclosed
// bracket all come back as written. Two references give R&B rather than the Pop of 13. " $11"
// gives the same Rock that "(17)" gives in the peer-file test.
TEST_F(Genre, ResolvesOneReferenceTheTableKnows) {
  const struct {
    Bytes data;
    std::string genre;
  } cases[] = {
      {Concat({{0x00}, BytesOf("(13)")}), "Pop"},
      {Concat({{0x00}, BytesOf("13")}), "Pop"},
      {Concat({{0x00}, BytesOf("(255)")}), "Unknown"},
      {Concat({{0x00}, BytesOf("255")}), "Unknown"},
      {Concat({{0x00}, BytesOf("(200)")}), "(200)"},
      {Concat({{0x00}, BytesOf("200")}), "200"},
      {Concat({{0x00}, BytesOf("-1")}), "-1"},
      {Concat({{0x00}, BytesOf("(-1)")}), "(-1)"},
      {Concat({{0x00}, BytesOf("(13)Pop")}), "(13)Pop"},
      {Concat({{0x00}, BytesOf("(RX)")}), "(RX)"},
      {Concat({{0x00}, BytesOf("(CR)")}), "(CR)"},
      {Concat({{0x00}, BytesOf("(13")}), "(13"},
      {Concat({{0x00}, BytesOf("(13)(14)")}), "R&B"},
      {Concat({{0x00}, BytesOf("Jazz Funk")}), "Jazz Funk"},
      {Concat({{0x00}, BytesOf(" $11")}), "Rock"},
      // A NUL ends the text: the reference before it resolves.
      {Concat({{0x00}, BytesOf("(13)"), {0x00}}), "Pop"},
      {Concat({{0x00}, BytesOf("(13)"), {0x00, 0x00}}), "Pop"},
      {Concat({{0x00}, BytesOf("(13)"), {0x00}, BytesOf("Pop")}), "Pop"},
      {Concat({{0x00}, BytesOf("(13"), {0x00}, BytesOf(")")}), "(13"},
      {Concat({{0x00}, BytesOf("(200)"), {0x00}}), "(200)"},
      {Concat({{0x00}, BytesOf("13"), {0x00}}), "Pop"},
      {{0x01, 0xFF, 0xFE, '(', 0, '1', 0, '3', 0, ')', 0}, "Pop"},
      {{0x01, 0xFF, 0xFE, '(', 0, '1', 0, '3', 0, ')', 0, 0, 0}, "Pop"},
      {Concat({{0x00}, BytesOf(std::string(40, 'g'))}), std::string(29, 'g')},
      {{0x00}, ""},  // empty: not "Unknown"
  };
  for (const auto &c : cases) {
    int32_t index = AddFrame("TCON", c.data);
    EXPECT_EQ(std::string(ID3v2_GetGenre(tag)), c.genre) << std::string(c.data.begin(), c.data.end());
    ID3v2_DeleteFrame(tag, index);
  }
}

// A tag without TCON reads as Unknown, even when another frame holds a number. An empty TCON reads
// as empty instead.
TEST_F(Genre, WithoutATconFrameItIsUnknown) {
  AddFrame("TIT2", {0x00, '1', '3'});
  const char *genre = ID3v2_GetGenre(tag);
  EXPECT_STREQ(genre, "Unknown");
  EXPECT_EQ(ID3v2_GetGenre(nullptr), nullptr);
}

// 40 characters are cut to 29, and the 30th byte of the block is the terminator.
TEST_F(Genre, TheBlockHoldsThirtyBytes) {
  AddFrame("TCON", Concat({{0x00}, BytesOf(std::string(40, 'g'))}));
  const char *genre = ID3v2_GetGenre(tag);
  EXPECT_EQ(std::string(genre, 30), std::string(29, 'g') + '\0');
}

}  // namespace
