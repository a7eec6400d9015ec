// Comment and user link frames through ID3v2_GetCOMM / ID3v2_SetCOMM and
// ID3v2_GetWXXX / ID3v2_SetWXXX.
#include <string>

#include "content_fixture.h"

namespace {

using Comments = ContentTest;
using UserLinks = ContentTest;

// A COMM frame is an encoding byte, a three-byte language, a NUL-terminated description and then
// the text. The getter takes the first frame whose description is empty, whatever its language, so
// it passes over the "x" frame and never reaches the third.
TEST_F(Comments, ReadsTheFirstCommentWithAnEmptyDescription) {
  AddFrame("COMM", Concat({{0x00}, BytesOf("eng"), BytesOf("x"), {0x00}, BytesOf("not this")}));
  AddFrame("COMM", Concat({{0x00}, BytesOf("deu"), {0x00}, BytesOf("this")}));
  AddFrame("COMM", Concat({{0x00}, BytesOf("eng"), {0x00}, BytesOf("nor this")}));
  EXPECT_STREQ(ID3v2_GetCOMM(tag), "this");
}

TEST_F(Comments, ReadsEachEncoding) {
  const struct {
    Bytes data;
    std::string text;
  } cases[] = {
      // CR LF between lines stays in ISO-8859-1 ...
      {Concat({{0x00}, BytesOf("eng"), {0x00}, BytesOf("one\r\ntwo")}), "one\r\ntwo"},
      // ... but fails in UTF-16.
      {{0x01, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'a', 0, 0x0D, 0, 0x0A, 0, 'b', 0}, ""},
      {{0x01, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'h', 0, 'i', 0}, "hi"},
      {{0x03, 'e', 'n', 'g', 0x00, 0xC3, 0xA9, 't', 0xC3, 0xA9}, "\xE9t\xE9"},
      {Concat({{0x00}, BytesOf("eng"), {0x00}}), ""},  // nothing after the description
      {{0x00, 'e', 'n', 'g'}, ""},                    // not even a description
  };
  // Each case gets a frame of its own, which is read and then deleted, so no case sees another
  // case's frame.
  for (const auto &c : cases) {
    int32_t index = AddFrame("COMM", c.data);
    EXPECT_EQ(std::string(ID3v2_GetCOMM(tag)), c.text) << "encoding " << int{c.data[0]};
    ID3v2_DeleteFrame(tag, index);
  }
}

TEST_F(Comments, SetAppendsReplacesAndDeletesByDescription) {
  // With no comment present, setting one appends a frame made of encoding 0, the language in
  // capitals, an empty description with its NUL, and then the text with no trailing NUL.
  EXPECT_EQ(ID3v2_SetCOMM(tag, "Hi", ""), 0);
  ASSERT_EQ(ID3v2_FrameCount(tag), 1);
  EXPECT_EQ(FrameBytes(1), (Bytes{0x00, 0x45, 0x4E, 0x47, 0x00, 0x48, 0x69}));

  EXPECT_EQ(ID3v2_SetCOMM(tag, "other", "x"), 0);  // another description: a second frame
  EXPECT_EQ(FrameBytes(2), Concat({{0x00}, BytesOf("ENGx"), {0x00}, BytesOf("other")}));

  // An empty text deletes the frame with that description and returns -1. Once the "x" frame is
  // gone, the same call finds nothing and returns 0, which leaves the "Hi" frame as the only one.
  EXPECT_EQ(ID3v2_SetCOMM(tag, "", "x"), -1);  // deleted
  EXPECT_EQ(ID3v2_SetCOMM(tag, "", "x"), 0);   // nothing left to delete
  EXPECT_EQ(FrameIds(), std::vector<std::string>{"COMM"});
  EXPECT_STREQ(ID3v2_GetCOMM(tag), "Hi");
}

// A comment with an empty description is rewritten where it stands, even when it is in another
// language and in UTF-16. It stays second, between TIT2 and TALB, and comes out as ISO-8859-1 with
// the capital language.
TEST_F(Comments, RewritesAMatchInAnotherLanguageAndEncoding) {
  AddFrame("TIT2", {0x00, 'T'});
  AddFrame("COMM", {0x01, 'd', 'e', 'u', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'h', 0});
  AddFrame("TALB", {0x00, 'A'});
  EXPECT_EQ(ID3v2_SetCOMM(tag, "new", ""), 0);
  EXPECT_EQ(FrameIds(), (std::vector<std::string>{"TIT2", "COMM", "TALB"}));
  EXPECT_EQ(FrameBytes(2), Concat({{0x00}, BytesOf("ENG"), {0x00}, BytesOf("new")}));
}

// An encoding byte of 7 makes the first comment unreadable. The getter stops there with an empty
// string instead of moving on to "fine". Both setters return 5, whatever the description, and
// touch neither frame.
TEST_F(Comments, AnUnreadableCommentHidesTheLaterOnes) {
  AddFrame("COMM", Concat({{0x07}, BytesOf("eng"), {0x00}, BytesOf("bad encoding")}));
  AddFrame("COMM", Concat({{0x00}, BytesOf("eng"), {0x00}, BytesOf("fine")}));
  EXPECT_STREQ(ID3v2_GetCOMM(tag), "");
  EXPECT_EQ(ID3v2_SetCOMM(tag, "new", ""), 5);
  EXPECT_EQ(ID3v2_SetCOMM(tag, "new", "other"), 5);
  EXPECT_EQ(ID3v2_FrameCount(tag), 2);
  EXPECT_EQ(FrameBytes(2), Concat({{0x00}, BytesOf("eng"), {0x00}, BytesOf("fine")}));
}

TEST_F(Comments, NullHandleFails) {
  EXPECT_EQ(ID3v2_GetCOMM(nullptr), nullptr);
  EXPECT_EQ(ID3v2_SetCOMM(nullptr, "x", ""), -2);
}

// The URL follows the description's terminator. Only a link with an empty description counts, so
// the "desc" case reads as empty.
TEST_F(UserLinks, ReadsTheUrlOfTheLinkWithAnEmptyDescription) {
  const struct {
    Bytes data;
    std::string url;
  } cases[] = {
      {{0x00, 0x00, 'U'}, "U"},
      {{0x00, 0x00}, ""},  // nothing after the description
      {Concat({{0x00}, BytesOf("desc"), {0x00}, BytesOf("http://no")}), ""},
      // The URL is ISO-8859-1 whatever the encoding byte says; the
      // description follows the encoding.
      {Concat({{0x01, 0xFF, 0xFE, 0x00, 0x00}, BytesOf("http://example.org/a")}),
       "http://example.org/a"},
      {Concat({{0x02, 0x00, 0x00}, BytesOf("http://x.org")}), "http://x.org"},
      {Concat({{0x03, 0x00}, BytesOf("http://y.org")}), "http://y.org"},
  };
  for (const auto &c : cases) {
    int32_t index = AddFrame("WXXX", c.data);
    EXPECT_EQ(std::string(ID3v2_GetWXXX(tag)), c.url) << "encoding " << int{c.data[0]};
    ID3v2_DeleteFrame(tag, index);
  }
}

// A new link is written as encoding 0, an empty description and the URL with no terminator. An
// empty or null URL returns 2 and leaves the frame as it was.
TEST_F(UserLinks, SetAppendsOrReplacesAndRefusesAnEmptyUrl) {
  EXPECT_EQ(ID3v2_SetWXXX(tag, "U"), 0);
  ASSERT_EQ(ID3v2_FrameCount(tag), 1);
  EXPECT_EQ(FrameBytes(1), (Bytes{0x00, 0x00, 0x55}));

  EXPECT_EQ(ID3v2_SetWXXX(tag, ""), 2);
  EXPECT_EQ(ID3v2_SetWXXX(tag, nullptr), 2);
  EXPECT_EQ(FrameBytes(1), (Bytes{0x00, 0x00, 0x55}));

  // A link with a UTF-16 description, as other programs write it, is found
  // and rewritten in ISO-8859-1.
  ASSERT_TRUE(ID3v2_DeleteFrame(tag, 1));
  // This UTF-16 description is a byte-order mark followed by a two-byte terminator, which still
  // counts as empty. The setter therefore replaces this frame instead of adding a second one.
  AddFrame("WXXX", Concat({{0x01, 0xFF, 0xFE, 0x00, 0x00}, BytesOf("http://old")}));
  EXPECT_EQ(ID3v2_SetWXXX(tag, "http://new"), 0);
  ASSERT_EQ(ID3v2_FrameCount(tag), 1);
  EXPECT_EQ(FrameBytes(1), Concat({{0x00, 0x00}, BytesOf("http://new")}));
  EXPECT_STREQ(ID3v2_GetWXXX(tag), "http://new");
}

// Encoding 1 needs a byte-order mark, so the first link cannot be read. It hides the readable link
// after it, and the setter returns 8 without adding a frame.
TEST_F(UserLinks, AnUnreadableLinkHidesTheLaterOnes) {
  AddFrame("WXXX", {0x01, 'x', 'y', 0x00});  // no byte-order mark
  AddFrame("WXXX", {0x00, 0x00, 'U'});
  EXPECT_STREQ(ID3v2_GetWXXX(tag), "");
  EXPECT_EQ(ID3v2_SetWXXX(tag, "V"), 8);
  EXPECT_EQ(ID3v2_FrameCount(tag), 2);
}

TEST_F(UserLinks, NullHandleFails) {
  EXPECT_EQ(ID3v2_GetWXXX(nullptr), nullptr);
  EXPECT_EQ(ID3v2_SetWXXX(nullptr, "U"), -2);
}

}  // namespace
