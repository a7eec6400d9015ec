/*
 * Gives the component its default title font and hot link colour, unpacked with red in the low
 * byte, and owns the box: ShowAbout creates it on the first call, then rearranges, shows and
 * activates it on every call.
 */
#include "FormAboutDefs.h"

#include <QWidget>

#include "AboutTexts.h"
#include "FormAboutBox.h"

TFormAbout::TFormAbout(QObject *owner) : QObject(owner) {
  FontProgramName = QFont(QStringLiteral("Verdana"), 14, QFont::Bold);
  const kestrin::TColorValue hot = kestrin::LinksColorHot;
  FontLinksColorHot = QColor(hot & 0xFF, (hot >> 8) & 0xFF, (hot >> 16) & 0xFF);
}

TFormAbout::~TFormAbout() { delete Box_; }

void TFormAbout::ShowAbout(bool compact) {
  if (!Box_) Box_ = new TFormAboutBox(*this, qobject_cast<QWidget *>(parent()));
  Box_->Arrange(compact);
  Box_->show();
  Box_->raise();
  Box_->activateWindow();  // its keys work at once
}

TFormAboutBox *TFormAbout::Box() const { return Box_; }
