// TFormAboutBox: the borderless, always-on-top About box with its logo,
// title, version, fading link lines and licence text.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <array>

#include "AboutTexts.h"

class QPlainTextEdit;
class QPushButton;
class TFormAbout;

class TFormAboutBox : public QWidget {
  Q_OBJECT

 public:
  explicit TFormAboutBox(TFormAbout &about, QWidget *owner);

  // Fills the box from the component and lays out the variant: full with a
  // licence, full without one (logo only, small OK), or compact (no button).
  void Arrange(bool compact);
  // Closes the box: fades it out first when the component asks for it.
  void CloseBox();

  // The link lines in fading order: copyright, home page, e-mail and the
  // three additional lines.
  enum TLine { LineCopyright, LineHomePage, LineEmail, LineAdditional1, LineAdditional2, LineAdditional3, LineCount };
  QLabel *Line(TLine line) const { return Lines_[line]; }
  QColor LineColor(TLine line) const { return Colors_[line]; }
  int FaderTicks() const { return Ticks_; }
  int FaderInterval() const { return Fader_.interval(); }
  // One tick of the fader: brightens the lines whose turn has come.
  void FaderTimer();
  bool Fading() const { return Fader_.isActive(); }

  QLabel *LabelProgramName = nullptr;
  QLabel *LabelProgramNameShadow = nullptr;
  QLabel *LabelVersion = nullptr;
  QLabel *ImageLogo = nullptr;
  QWidget *PanelLogo = nullptr;
  QWidget *PanelLicense = nullptr;
  QPlainTextEdit *MemoLicense = nullptr;
  QPushButton *ButtonOK = nullptr;
  QPushButton *ButtonDecline = nullptr;
  QPushButton *ButtonLogoOK = nullptr;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // Enter is OK; Escape closes the box, neither accepting nor declining.
  void keyPressEvent(QKeyEvent *event) override;
  // Enter and Escape are the box's own, before any shortcut of the window.
  bool event(QEvent *event) override;
  // Closed by the window system (Alt+F4): as Escape, and shown again next time.
  void closeEvent(QCloseEvent *event) override;

 private:
  void FadeOutStep();
  void SetLineColor(int line, QColor color);
  void OpenLine(int line);
  QString LineURL(int line) const;

  TFormAbout &About_;
  std::array<QLabel *, LineCount> Lines_{};
  std::array<QColor, LineCount> Colors_{};
  QTimer Fader_;
  kestrin::TAboutFader Fader_State_;
  QTimer FadeOut_;
  int Ticks_ = 0;
  int Opacity_ = 255;
};
