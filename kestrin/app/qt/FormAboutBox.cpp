/*
 * Builds the About box's widgets once at fixed pixel places, and Arrange refills them from the
 * TFormAbout component each time the box is shown. Two timers drive it: Fader_ ticks the shared
 * TAboutFader that brings the link lines from black up to the link colour, and FadeOut_ steps the
 * window's opacity down through TAboutFadeOut before hiding. An event filter on each link line
 * colours it on hover and opens its address on a left click, where OnOpenURL may refuse. Both OK
 * buttons call OnOKClick and then close; Decline only calls OnDecline.
 */
#include "FormAboutBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "AboutTexts.h"
#include "FormAboutDefs.h"
#include "HelperCorvantis.h"

namespace {

constexpr int ClientWidth = kestrin::AboutClientWidth, ClientHeight = kestrin::AboutClientHeight;
constexpr int LogoPanelHeight = kestrin::AboutLogoPanelHeight;  // the 400 by 150 logo in a 2-pixel frame

kestrin::TColorValue ColorValue(QColor c) { return kestrin::ColorValue(c.red(), c.green(), c.blue()); }
// Reads red from the lowest byte, green from the next and blue from the third: 0x563412 gives red
// 0x12, green 0x34, blue 0x56.
QColor FromColorValue(kestrin::TColorValue v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

QString ProgramFile() { return QCoreApplication::applicationFilePath(); }

}  // namespace

TFormAboutBox::TFormAboutBox(TFormAbout &about, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), About_(about) {
  setObjectName(QStringLiteral("FormAboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setAutoFillBackground(true);

  PanelLogo = new QWidget(this);
  PanelLogo->setObjectName(QStringLiteral("PanelLogo"));
  PanelLogo->setGeometry(0, 0, ClientWidth, LogoPanelHeight);
  PanelLogo->setStyleSheet(QStringLiteral("#PanelLogo { background: #0c1a33; }"));
  ImageLogo = new QLabel(PanelLogo);
  ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
  ImageLogo->setGeometry(2, 2, 400, 150);

  LabelProgramNameShadow = new QLabel(PanelLogo);
  LabelProgramName = new QLabel(PanelLogo);
  LabelProgramName->setObjectName(QStringLiteral("LabelProgramName"));
  LabelProgramNameShadow->setObjectName(QStringLiteral("LabelProgramNameShadow"));
  LabelProgramName->setGeometry(14, 10, 300, 28);
  // Title and shadow share text and font; Arrange raises the title, so the black shadow shows only
  // at its lower right.
  LabelProgramNameShadow->setGeometry(15, 11, 300, 28);  // one pixel lower right
  LabelVersion = new QLabel(PanelLogo);
  LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
  LabelVersion->setGeometry(16, 38, 300, 14);

  // Both tables follow TLine's order, so Lines_[i] is the label of line i.
  const char *names[LineCount] = {"LabelCopyright", "LabelHomePage", "LabelEmail",
                                  "LabelAdditional1", "LabelAdditional2", "LabelAdditional3"};
  const int tops[LineCount] = {58, 72, 86, 104, 118, 132};
  QFont small = font();
  small.setPixelSize(11);
  for (int i = 0; i < LineCount; ++i) {
    auto *line = new QLabel(PanelLogo);
    line->setObjectName(QString::fromLatin1(names[i]));
    line->setGeometry(16, tops[i], 300, 14);
    line->setFont(small);
    line->installEventFilter(this);
    Lines_[i] = line;
  }

  ButtonLogoOK = new QPushButton(QStringLiteral("OK"), PanelLogo);
  ButtonLogoOK->setObjectName(QStringLiteral("ButtonLogoOK"));
  ButtonLogoOK->setGeometry(346, 124, 50, 22);

  PanelLicense = new QWidget(this);
  PanelLicense->setObjectName(QStringLiteral("PanelLicense"));
  PanelLicense->setGeometry(0, LogoPanelHeight, ClientWidth, ClientHeight - LogoPanelHeight);
  MemoLicense = new QPlainTextEdit(PanelLicense);
  MemoLicense->setObjectName(QStringLiteral("MemoLicense"));
  MemoLicense->setReadOnly(true);
  // The memo leaves 49 pixels at the panel's bottom for the 25-pixel Decline and OK buttons, which
  // start 33 pixels above it.
  MemoLicense->setGeometry(8, 8, ClientWidth - 16, ClientHeight - LogoPanelHeight - 49);
  ButtonDecline = new QPushButton(QStringLiteral("Decline"), PanelLicense);
  ButtonDecline->setObjectName(QStringLiteral("ButtonDecline"));
  ButtonDecline->setToolTip(QString::fromUtf16(kestrin::AboutDeclineHint.data(), kestrin::AboutDeclineHint.size()));
  ButtonDecline->setGeometry(8, ClientHeight - LogoPanelHeight - 33, 75, 25);
  ButtonOK = new QPushButton(QStringLiteral("OK"), PanelLicense);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setToolTip(QString::fromUtf16(kestrin::AboutOKHint.data(), kestrin::AboutOKHint.size()));
  ButtonOK->setGeometry(ClientWidth - 83, ClientHeight - LogoPanelHeight - 33, 75, 25);

  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    if (About_.OnOKClick) About_.OnOKClick(&About_);
    CloseBox();
  });
  connect(ButtonLogoOK, &QPushButton::clicked, this, [this] {
    if (About_.OnOKClick) About_.OnOKClick(&About_);
    CloseBox();
  });
  // Declining does not close the box: the component's owner decides.
  connect(ButtonDecline, &QPushButton::clicked, this, [this] {
    if (About_.OnDecline) About_.OnDecline(&About_);
  });

  // The fade-in timer runs at the shared fader's interval; the fade-out one every 10 ms.
  Fader_.setInterval(kestrin::TAboutFader::Interval);
  connect(&Fader_, &QTimer::timeout, this, &TFormAboutBox::FaderTimer);
  FadeOut_.setInterval(10);
  connect(&FadeOut_, &QTimer::timeout, this, &TFormAboutBox::FadeOutStep);
}

void TFormAboutBox::Arrange(bool compact) {
  // Undoes an interrupted fade-out, so a box shown again starts fully opaque.
  FadeOut_.stop();
  Opacity_ = 255;
  setWindowOpacity(1.0);

  ImageLogo->setPixmap(About_.Logo400x150);
  const QString title = About_.ProgramName.isEmpty() ? GetFileDescription(ProgramFile()) : About_.ProgramName;
  for (QLabel *label : {LabelProgramName, LabelProgramNameShadow}) {
    label->setText(title);
    label->setFont(About_.FontProgramName);
    label->setVisible(About_.DisplayProgramName);
  }
  QPalette shadow = LabelProgramNameShadow->palette();
  shadow.setColor(QPalette::WindowText, Qt::black);
  LabelProgramNameShadow->setPalette(shadow);
  QPalette titlePalette = LabelProgramName->palette();
  titlePalette.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  LabelProgramName->setPalette(titlePalette);
  LabelProgramName->raise();

  LabelVersion->setText(GetFileVersionString(ProgramFile()));
  QPalette version = LabelVersion->palette();
  version.setColor(QPalette::WindowText, About_.FontVersionColor);
  LabelVersion->setPalette(version);

  const QString texts[LineCount] = {About_.Copyright,       About_.HomePage,        About_.Email,
                                    About_.AdditionalLine1, About_.AdditionalLine2, About_.AdditionalLine3};
  for (int i = 0; i < LineCount; ++i) {
    Lines_[i]->setText(texts[i]);
    Lines_[i]->setCursor(LineURL(i).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    SetLineColor(i, Qt::black);  // the fader brings each line up to FontLinksColor
  }

  // Three variants: with a licence (not compact and text present) the full height shows and OK
  // sits under the memo; full without one shows only the logo panel with its small OK; compact
  // shows no OK button at all.
  const bool withLicense = !compact && !About_.LicenseText.isEmpty();
  PanelLicense->setVisible(withLicense);
  MemoLicense->setPlainText(About_.LicenseText.join(u'\n'));
  ButtonDecline->setVisible(About_.DisplayDeclineButton);
  ButtonLogoOK->setVisible(!compact && !withLicense);
  setFixedSize(ClientWidth, withLicense ? ClientHeight : LogoPanelHeight + 2);

  QScreen *screen = QGuiApplication::primaryScreen();
  // MonitorNo is 1-based: with two screens, 2 picks screens()[1], while 0 or 3 keep the primary
  // screen.
  if (About_.MonitorNo > 0 && About_.MonitorNo <= QGuiApplication::screens().size())
    screen = QGuiApplication::screens()[About_.MonitorNo - 1];
  if (screen) move(screen->geometry().center() - rect().center());

  // Each show resets the fader state and its tick count before the timer starts.
  Fader_State_.Start();
  Ticks_ = 0;
  Fader_.start();
  // Enter presses OK from the start.
  if (withLicense) ButtonOK->setFocus();
  else if (!compact) ButtonLogoOK->setFocus();
}

bool TFormAboutBox::event(QEvent *event) {
  // Accepting the override keeps these keys from being taken as a shortcut elsewhere, so they
  // arrive in keyPressEvent.
  if (event->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void TFormAboutBox::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter clicks whichever OK button the variant shows, and does nothing in the compact box.
      if (ButtonOK->isVisibleTo(this)) ButtonOK->click();
      else if (ButtonLogoOK->isVisibleTo(this)) ButtonLogoOK->click();
      return;
    case Qt::Key_Escape:
      // Ignored while the fade-out runs, so a second press does not restart closing.
      if (!FadeOut_.isActive()) CloseBox();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void TFormAboutBox::closeEvent(QCloseEvent *event) {
  // The box stays for the next time, hidden as OK hides it.
  FadeOut_.stop();
  // Leaves the lines at the link colour, the same end state a finished fade-out leaves.
  Fader_.stop();
  for (int i = 0; i < LineCount; ++i) SetLineColor(i, About_.FontLinksColor);
  event->accept();
}

void TFormAboutBox::SetLineColor(int line, QColor color) {
  Colors_[line] = color;
  QPalette palette = Lines_[line]->palette();
  palette.setColor(QPalette::WindowText, color);
  Lines_[line]->setPalette(palette);
}

void TFormAboutBox::FaderTimer() {
  // The arithmetic is the shared fader's; the colours a line shows may also
  // have changed by hovering, so the fader starts from what is shown.
  for (int i = 0; i < LineCount; ++i) Fader_State_.SetColor(i, ColorValue(Colors_[i]));
  // One tick toward FontLinksColor; Ticks_ mirrors the fader's count for FaderTicks.
  Fader_State_.Tick(ColorValue(About_.FontLinksColor));
  Ticks_ = Fader_State_.Ticks();
  // Only lines whose colour the tick changed get a new palette.
  for (int i = 0; i < LineCount; ++i)
    if (Fader_State_.Color(i) != ColorValue(Colors_[i])) SetLineColor(i, FromColorValue(Fader_State_.Color(i)));
}

void TFormAboutBox::CloseBox() {
  // Without blending, opacity is set to 0 and one FadeOutStep runs at once instead of the timer.
  if (!About_.AlphaBlendedClose) {
    Opacity_ = 0;
    FadeOutStep();
    return;
  }
  FadeOut_.start();
}

// The only fade state is Opacity_: each step builds a fresh TAboutFadeOut from it. The timer keeps
// going while a step changes the opacity and reports more to do; a step that changes nothing, or
// that reports the end, falls through to hiding.
void TFormAboutBox::FadeOutStep() {
  kestrin::TAboutFadeOut fade;
  fade.SetOpacity(Opacity_);
  const bool more = fade.Step();
  if (fade.Opacity() != Opacity_) {
    Opacity_ = fade.Opacity();
    setWindowOpacity(Opacity_ / 255.0);
    repaint();
    if (more) return;
  }
  // Hiding also stops the fade-in and settles every line at the link colour.
  FadeOut_.stop();
  hide();
  Fader_.stop();
  for (int i = 0; i < LineCount; ++i) SetLineColor(i, About_.FontLinksColor);
}

// Built from the component on each call, so edited addresses take effect at once; the line index
// is cast to TAboutLine, so TLine's order chooses the address.
QString TFormAboutBox::LineURL(int line) const {
  kestrin::TAboutTexts texts;
  texts.HomePage = About_.HomePage.toStdU16String();
  texts.Email = About_.Email.toStdU16String();
  texts.AdditionalURL1 = About_.AdditionalURL1.toStdU16String();
  texts.AdditionalURL2 = About_.AdditionalURL2.toStdU16String();
  texts.AdditionalURL3 = About_.AdditionalURL3.toStdU16String();
  return QString::fromStdU16String(kestrin::AboutLineURL(texts, static_cast<kestrin::TAboutLine>(line)));
}

void TFormAboutBox::OpenLine(int line) {
  const QString url = LineURL(line);
  if (url.isEmpty()) return;
  bool allow = true;
  // allow starts true, so without a handler the link opens.
  if (About_.OnOpenURL) About_.OnOpenURL(&About_, url, allow);
  if (!allow) return;
  if (line == LineEmail) {
    const QString program = ProgramFile();
    // The e-mail line's address goes through MailtoAddress together with the program file's
    // description and version.
    QDesktopServices::openUrl(QUrl(QString::fromStdU16String(kestrin::MailtoAddress(
        url.toStdU16String(), GetFileDescription(program).toStdU16String(), GetFileVersionString(program).toStdU16String()))));
  } else {
    QDesktopServices::openUrl(QUrl(url));
  }
}

bool TFormAboutBox::eventFilter(QObject *watched, QEvent *event) {
  for (int i = 0; i < LineCount; ++i) {
    // Lines without an address ignore hover and click; the event is never consumed here and goes
    // on to the base filter.
    if (watched != Lines_[i] || LineURL(i).isEmpty()) continue;
    switch (event->type()) {
      case QEvent::Enter: SetLineColor(i, About_.FontLinksColorHot); break;
      case QEvent::Leave: SetLineColor(i, About_.FontLinksColor); break;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) OpenLine(i);
        break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}
