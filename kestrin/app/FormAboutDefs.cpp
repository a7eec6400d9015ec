/*
 * Keeps the about box's fonts, colours and texts, and makes the box on the first ShowAbout,
 * passing itself to it.
 */
#include "FormAboutDefs.h"

#include <QWidget>

#include "FormAboutBox.h"

TFormAbout::TFormAbout(QObject *owner) : QObject(owner) {
  FontProgramName = QFont(QStringLiteral("Verdana"), 14, QFont::Bold);
  FontLinksColorHot = QColor(0x00, 0x66, 0xCC);  // the usual hot-light blue
}

TFormAbout::~TFormAbout() { delete Box_; }

void TFormAbout::ShowAbout(bool compact) {
  // Made once and reused on later calls; the destructor deletes it.
  if (!Box_) Box_ = new TFormAboutBox(*this, qobject_cast<QWidget *>(parent()));
  Box_->Arrange(compact);
  Box_->show();
  Box_->raise();
}

TFormAboutBox *TFormAbout::Box() const { return Box_; }
