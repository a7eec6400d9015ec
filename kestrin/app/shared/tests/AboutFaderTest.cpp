/*
 * Tests the About box helpers. TAboutFader brightens the text lines one after another, and
 * TAboutFadeOut dims the box as it closes. AboutLineURL and MailtoAddress build the link texts.
 */
#include <gtest/gtest.h>

#include "AboutTexts.h"

namespace {

TEST(AboutFaderTest, LinesBrightenInTurnUpToTheLinksColour) {
  kestrin::TAboutFader fader;
  fader.Start();
  // A line's colour grows by one 0x1A1A1A step per tick once its turn comes, and each line waits
  // until its turn.
  fader.Tick();
  EXPECT_EQ(fader.Color(kestrin::LineCopyright), 0x1A1A1Au);
  EXPECT_EQ(fader.Color(kestrin::LineHomePage), 0u);
  for (int i = 0; i < 3; ++i) fader.Tick();  // tick 4: the home page starts
  EXPECT_EQ(fader.Color(kestrin::LineCopyright), 4 * 0x1A1A1Au);
  EXPECT_EQ(fader.Color(kestrin::LineHomePage), 0x1A1A1Au);
  EXPECT_EQ(fader.Color(kestrin::LineEmail), 0u);
  // Forty-four ticks in all are enough for every line, the latest-starting one too, to reach
  // LinksColor and be held there.
  for (int i = 0; i < 40; ++i) fader.Tick();
  for (int line = 0; line < kestrin::LineCount; ++line) EXPECT_EQ(fader.Color(line), kestrin::LinksColor) << line;
}

TEST(AboutFaderTest, FadingCloseStepsByFifteenUntilBelowTwenty) {
  kestrin::TAboutFadeOut fade;
  fade.Start();
  int steps = 0;
  while (fade.Step()) ++steps;
  EXPECT_EQ(fade.Opacity(), 15);  // 255 - 16 * 15: hidden
  EXPECT_EQ(steps, 15);          // 240 .. 30 are shown; 15 and 0 hide
}

TEST(AboutTextsTest, LinksAndMailto) {
  const kestrin::TAboutTexts texts = kestrin::KestrinAboutTexts();
  // Only lines that carry a link give a URL; every other line gives an empty string.
  EXPECT_EQ(kestrin::AboutLineURL(texts, kestrin::LineHomePage), texts.HomePage);
  EXPECT_EQ(kestrin::AboutLineURL(texts, kestrin::LineCopyright), u"");
  EXPECT_EQ(kestrin::AboutLineURL(texts, kestrin::LineAdditional3), u"");  // the credit line is no link
  // The program name and version become the subject, and the body is left empty.
  EXPECT_EQ(kestrin::MailtoAddress(u"a@b.org", u"Kestrin", u"1.0.0.0"), u"mailto:a@b.org?subject=Kestrin 1.0.0.0&body=");
  EXPECT_FALSE(texts.LicenseText.empty());
}

}  // namespace
