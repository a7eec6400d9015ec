/*
 * Checks the path rules the folder list applies. FolderPathFault accepts or refuses a path and
 * gives the reason. FolderRefusedMessage turns a path and its fault into the text shown to the
 * user. The remaining helpers shape a path for an icon lookup or cut it down to its folder part.
 * Root is the platform's file system root, so one table of cases runs on Windows and elsewhere.
 */
#include <gtest/gtest.h>

#include "FolderListRules.h"

namespace {

using kestrin::TFolderPathFault;

#ifdef _WIN32
const std::u16string Root = u"C:\\";
#else
const std::u16string Root = u"/";
#endif

TEST(FolderListRulesTest, WhichPathsTheListTakes) {
  const struct {
    std::u16string Path;
    TFolderPathFault Fault;
  } cases[] = {
      {Root + u"Music" + Root.back(), TFolderPathFault::None},
      {Root, TFolderPathFault::None},
      {u"", TFolderPathFault::NotAFullPath},
      {u"relative", TFolderPathFault::NotAFullPath},
      {Root + u"tab\there", TFolderPathFault::ControlCharacter},
      {Root + u"del\u007F", TFolderPathFault::ControlCharacter},
      {Root + std::u16string(kestrin::kLongestFolderPath - Root.size(), u'a'), TFolderPathFault::None},
      {Root + std::u16string(kestrin::kLongestFolderPath - Root.size() + 1, u'a'), TFolderPathFault::TooLong},
  };
  for (const auto &c : cases) EXPECT_EQ(kestrin::FolderPathFault(c.Path), c.Fault) << c.Path.size();
}

#ifndef _WIN32
// On Linux the path is judged by its encoded byte length, not by its count of UTF-16 units, so
// two-byte letters reach the limit at half the count.
TEST(FolderListRulesTest, LinuxLengthIsCountedInBytesOfTheName) {
  // 2,100 letters of two bytes each: 4,201 bytes with the slash, 2,101 code units.
  EXPECT_EQ(kestrin::FolderPathFault(u"/" + std::u16string(2100, u'\u00E9')), TFolderPathFault::TooLong);
}
#endif

TEST(FolderListRulesTest, MessagesNameThePathVisibly) {
  EXPECT_EQ(kestrin::FolderRefusedMessage(u"rel", TFolderPathFault::NotAFullPath),
            u"The folder \"rel\" cannot be added: it is not a full path.");
  // A newline in the path is replaced by a visible sign in the message, so the message keeps to
  // one line.
  EXPECT_EQ(kestrin::FolderRefusedMessage(Root + u"a\nb", TFolderPathFault::ControlCharacter),
            u"The folder \"" + Root + u"a\u240Ab\" cannot be added: its path holds a control character.");
  // A 5,000-unit path is shortened inside the message so that the whole text stays under 300
  // units. The shortened path ends just before the closing quote.
  const std::u16string message =
      kestrin::FolderRefusedMessage(Root + std::u16string(5000, u'x'), TFolderPathFault::TooLong);
  EXPECT_LT(message.size(), 300u);
  EXPECT_NE(message.find(u"\u2026\" cannot be added: its path is longer than the longest path"), std::u16string::npos);
}

// IconQueryPath drops a trailing delimiter except on a root. FolderPartOf keeps everything up to
// and including the last delimiter, so a path that ends in one comes back unchanged. On Windows a
// drive prefix is kept, and elsewhere a bare name gives an empty string.
TEST(FolderListRulesTest, IconPathAndFolderPart) {
#ifdef _WIN32
  EXPECT_EQ(kestrin::IconQueryPath(u"C:\\"), u"C:\\");
  EXPECT_EQ(kestrin::IconQueryPath(u"C:\\Music\\"), u"C:\\Music");
  EXPECT_EQ(kestrin::FolderPartOf(u"C:\\Music\\Album"), u"C:\\Music\\");
  EXPECT_EQ(kestrin::FolderPartOf(u"C:\\Music\\Album\\"), u"C:\\Music\\Album\\");
  EXPECT_EQ(kestrin::FolderPartOf(u"C:x"), u"C:");
  EXPECT_EQ(kestrin::WithTrailingDelimiter(u"C:\\Music"), u"C:\\Music\\");
#else
  EXPECT_EQ(kestrin::IconQueryPath(u"/"), u"/");
  EXPECT_EQ(kestrin::IconQueryPath(u"/music/"), u"/music");
  EXPECT_EQ(kestrin::FolderPartOf(u"/music/album"), u"/music/");
  EXPECT_EQ(kestrin::FolderPartOf(u"/music/album/"), u"/music/album/");
  EXPECT_EQ(kestrin::FolderPartOf(u"album"), u"");
  EXPECT_EQ(kestrin::WithTrailingDelimiter(u"/music"), u"/music/");
#endif
}

}  // namespace
