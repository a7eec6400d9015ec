// TFormAbout: the About component of the main window. It holds the texts and
// settings of the About box and creates the box (TFormAboutBox) on first use.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <functional>

class TFormAboutBox;

class TFormAbout : public QObject {
  Q_OBJECT

 public:
  explicit TFormAbout(QObject *owner);
  ~TFormAbout() override;

  QString ProgramName;  // big title; when empty, the program file's description
  QString Copyright;
  QString HomePage;
  QString Email;
  QString AdditionalLine1, AdditionalLine2, AdditionalLine3;
  QString AdditionalURL1, AdditionalURL2, AdditionalURL3;
  bool AlphaBlendedClose = true;
  int MonitorNo = 0;  // 1-based screen to show the box on; 0 for the primary one
  QFont FontProgramName;
  QColor FontLinksColor{0xC0, 0xC0, 0xC0};
  QColor FontLinksColorHot;
  QColor FontVersionColor{0xFF, 0xFF, 0xFF};
  QPixmap Logo400x150;
  QStringList LicenseText;
  bool DisplayProgramName = true;
  bool DisplayDeclineButton = true;

  // Raised before a link opens its address, with the line's own address;
  // the link opens only when allow is still true afterwards.
  std::function<void(QObject *sender, const QString &url, bool &allow)> OnOpenURL;
  std::function<void(QObject *sender)> OnDecline;
  std::function<void(QObject *sender)> OnOKClick;

  // Creates the box on first use, arranges it and shows it without blocking.
  void ShowAbout(bool compact);
  // The box once shown, else null.
  TFormAboutBox *Box() const;

 private:
  QPointer<TFormAboutBox> Box_;
};
