/*
 * Tests the About box that a TFormAbout builds from its fields: its size and placement with and
 * without a licence, the timer fade that brightens its lines, hover colours, links that ask
 * OnOpenURL before opening, and the OK and Decline buttons. The fixture sends mailto and https
 * addresses to a TUrlCatcher through QDesktopServices::setUrlHandler, so an opened link is
 * recorded instead of reaching the desktop. Each test resets About with ConfigureAbout, changes
 * fields as it needs, and then calls Shown, which shows the box and returns it.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "FormAboutBox.h"
#include "FormAboutDefs.h"
#include "KestrinApplication.h"

// Receives the addresses the box opens, in place of the desktop.
class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  // The addresses in the order the box opened them.
  QList<QUrl> Opened;
 public slots:
  // Qt calls this by the name "Open" given in SetUp, so it must stay a slot under that name.
  void Open(const QUrl &url) { Opened << url; }
};

namespace {

class FormAboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests change About's fields after this reset, so the defaults come first.
    ConfigureAbout(About);
    for (const char *scheme : {"mailto", "https"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &Catcher, "Open");
  }
  void TearDown() override {
    // Removing the handlers here keeps later tests from calling a Catcher that no longer exists.
    for (const char *scheme : {"mailto", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  // The box is owned by About and stays the same object across later ShowAbout calls, as the
  // compact check in the second test relies on.
  TFormAboutBox &Shown(bool compact = false) {
    About.ShowAbout(compact);
    return *About.Box();
  }

  TUrlCatcher Catcher;
  TFormAbout About{nullptr};
};

// Packs red into the low byte, green into the next and blue into the third, so one number compares
// all three channels; for example, four steps of grey 0x1A give 0x686868, which equals 4 *
// 0x1A1A1A because no byte carries.
uint32_t Value(QColor c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

TEST_F(FormAboutTest, FullBoxWithLicence) {
  TFormAboutBox &box = Shown();
  EXPECT_TRUE(box.isVisible());
  EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
  // Full size with a licence, against 404 x 156 for the logo alone.
  EXPECT_EQ(box.size(), QSize(404, 472));
  EXPECT_EQ(box.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
  EXPECT_EQ(box.ImageLogo->pixmap().size(), QSize(400, 150));
  EXPECT_EQ(box.LabelProgramName->text(), QStringLiteral("Kestrin"));  // the file description
  EXPECT_EQ(box.LabelProgramNameShadow->pos(), box.LabelProgramName->pos() + QPoint(1, 1));
  EXPECT_EQ(box.LabelVersion->text(), QStringLiteral(KESTRIN_PROJECT_VERSION));
  EXPECT_TRUE(box.MemoLicense->isReadOnly());
  EXPECT_FALSE(box.MemoLicense->toPlainText().isEmpty());
  EXPECT_TRUE(box.ButtonOK->isVisible());
  EXPECT_TRUE(box.ButtonDecline->isVisible());
  EXPECT_EQ(box.ButtonDecline->toolTip(), QStringLiteral("Decline license"));
  EXPECT_EQ(box.ButtonOK->toolTip(), QStringLiteral("Accept"));
  EXPECT_FALSE(box.ButtonLogoOK->isVisible());
  EXPECT_EQ(box.Line(TFormAboutBox::LineEmail)->text(), About.Email);
}

TEST_F(FormAboutTest, WithoutLicenceOrCompactTheBoxIsTheLogo) {
  About.LicenseText.clear();
  About.ProgramName = QStringLiteral("Other Name");
  About.DisplayDeclineButton = false;
  TFormAboutBox &box = Shown();
  EXPECT_EQ(box.size(), QSize(404, 156));
  EXPECT_TRUE(box.ButtonLogoOK->isVisible());
  EXPECT_FALSE(box.PanelLicense->isVisible());
  EXPECT_EQ(box.LabelProgramName->text(), QStringLiteral("Other Name"));

  // Restores the licence text, so only the compact flag keeps the licence panel hidden.
  ConfigureAbout(About);
  Shown(true);
  EXPECT_EQ(box.size(), QSize(404, 156));
  EXPECT_FALSE(box.ButtonLogoOK->isVisible());
  EXPECT_FALSE(box.PanelLicense->isVisible());
}

TEST_F(FormAboutTest, FaderBrightensTheLinesOneAfterAnother) {
  TFormAboutBox &box = Shown();
  EXPECT_EQ(box.FaderInterval(), 33);
  EXPECT_TRUE(box.Fading());
  const auto value = [&box](TFormAboutBox::TLine line) { return Value(box.LineColor(line)); };
  box.FaderTimer();
  // Each tick adds 0x1A to every channel of a line that has begun fading.
  EXPECT_EQ(value(TFormAboutBox::LineCopyright), 0x1A1A1Au);
  EXPECT_EQ(value(TFormAboutBox::LineHomePage), 0u);
  box.FaderTimer();
  box.FaderTimer();
  box.FaderTimer();  // the 4th tick
  EXPECT_EQ(value(TFormAboutBox::LineCopyright), 4 * 0x1A1A1Au);
  // The home page line starts on tick 4, so each line starts three ticks after the one before it;
  // on tick 16 the LineAdditional3 line takes its first step.
  EXPECT_EQ(value(TFormAboutBox::LineHomePage), 0x1A1A1Au);
  EXPECT_EQ(value(TFormAboutBox::LineEmail), 0u);
  for (int tick = 5; tick <= 16; ++tick) box.FaderTimer();
  EXPECT_EQ(value(TFormAboutBox::LineAdditional3), 0x1A1A1Au);
  for (int tick = 17; tick <= 40; ++tick) box.FaderTimer();
  // Brightened while below silver (0xC0C0C0): the last step stops at it.
  EXPECT_EQ(value(TFormAboutBox::LineCopyright), 0xC0C0C0u);
  EXPECT_EQ(value(TFormAboutBox::LineAdditional3), 0xC0C0C0u);
}

TEST_F(FormAboutTest, FadedHoveredAndLeftLinesAllEndInTheLinksColour) {
  // The first colour equals the fade's stopping point and the second does not, so the check proves
  // that the lines end in the links colour.
  for (const QColor linksColor : {QColor(0xC0, 0xC0, 0xC0), QColor(0x40, 0x80, 0xC0)}) {
    About.FontLinksColor = linksColor;
    TFormAboutBox &box = Shown();
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    // The e-mail line is hovered and left before its turn to fade.
    QCoreApplication::sendEvent(box.Line(TFormAboutBox::LineEmail), &enter);
    QCoreApplication::sendEvent(box.Line(TFormAboutBox::LineEmail), &leave);
    // Sixty ticks are enough for every line to finish fading.
    for (int tick = 1; tick <= 60; ++tick) box.FaderTimer();
    QCoreApplication::sendEvent(box.Line(TFormAboutBox::LineHomePage), &enter);
    EXPECT_EQ(box.LineColor(TFormAboutBox::LineHomePage), About.FontLinksColorHot);
    QCoreApplication::sendEvent(box.Line(TFormAboutBox::LineHomePage), &leave);
    for (int line = 0; line < TFormAboutBox::LineCount; ++line)
      EXPECT_EQ(box.LineColor(TFormAboutBox::TLine(line)), linksColor) << line;
  }
}

TEST_F(FormAboutTest, LinksAskFirstThenOpen) {
  QStringList asked;
  bool allow = false;
  // Leaving allowOpen false keeps the address from being opened.
  About.OnOpenURL = [&](QObject *sender, const QString &url, bool &allowOpen) {
    EXPECT_EQ(sender, &About);
    asked << url;
    allowOpen = allow;
  };
  TFormAboutBox &box = Shown();
  QTest::mouseClick(box.Line(TFormAboutBox::LineHomePage), Qt::LeftButton);
  EXPECT_EQ(asked, QStringList{About.HomePage});
  EXPECT_TRUE(Catcher.Opened.isEmpty());

  allow = true;
  QTest::mouseClick(box.Line(TFormAboutBox::LineHomePage), Qt::LeftButton);
  QTest::mouseClick(box.Line(TFormAboutBox::LineEmail), Qt::LeftButton);
  QTest::mouseClick(box.Line(TFormAboutBox::LineCopyright), Qt::LeftButton);  // not a link
  EXPECT_EQ(asked.size(), 3);
  EXPECT_EQ(asked.last(), About.Email);
  ASSERT_EQ(Catcher.Opened.size(), 2);
  EXPECT_EQ(Catcher.Opened[0], QUrl(About.HomePage));
  // The mail link carries the program name and version as its subject and an empty body.
  EXPECT_EQ(Catcher.Opened[1],
            QUrl(QStringLiteral("mailto:kestrin@example.org?subject=Kestrin " KESTRIN_PROJECT_VERSION "&body=")));
}

TEST_F(FormAboutTest, HotLineTakesTheHotColour) {
  TFormAboutBox &box = Shown();
  QLabel *home = box.Line(TFormAboutBox::LineHomePage);
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QCoreApplication::sendEvent(home, &enter);
  EXPECT_EQ(box.LineColor(TFormAboutBox::LineHomePage), About.FontLinksColorHot);
  QCoreApplication::sendEvent(home, &leave);
  EXPECT_EQ(box.LineColor(TFormAboutBox::LineHomePage), About.FontLinksColor);
}

TEST_F(FormAboutTest, OKFadesOutThenHides) {
  int okClicks = 0;
  About.OnOKClick = [&](QObject *) { ++okClicks; };
  TFormAboutBox &box = Shown();
  box.ButtonOK->click();
  EXPECT_EQ(okClicks, 1);
  EXPECT_TRUE(box.isVisible());  // fading out
  // OK starts a fade-out, and the box hides only when that fade ends.
  QTRY_VERIFY_WITH_TIMEOUT(!box.isVisible(), 5000);
  EXPECT_FALSE(box.Fading());
  EXPECT_EQ(box.LineColor(TFormAboutBox::LineCopyright), About.FontLinksColor);
}

TEST_F(FormAboutTest, DeclineRaisesTheEventAndLeavesTheBoxOpen) {
  int declines = 0;
  About.OnDecline = [&](QObject *sender) {
    EXPECT_EQ(sender, &About);
    ++declines;
  };
  TFormAboutBox &box = Shown();
  box.ButtonDecline->click();
  EXPECT_EQ(declines, 1);
  // Decline raises OnDecline but does not hide the box.
  EXPECT_TRUE(box.isVisible());
}

}  // namespace

#include "FormAboutTest.moc"
