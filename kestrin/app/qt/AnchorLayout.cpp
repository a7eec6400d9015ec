/*
 * Places each child from its design rectangle and how far the parent has grown past its design
 * size, and does so again on every resize the event filter sees. Relayout first sets all children
 * by their anchors, then narrows those given to KeepLeftOf against their neighbour's new place.
 */
#include "AnchorLayout.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

// One axis: start and length after the parent grew by `delta`.
void Stretch(int &start, int &length, int delta, bool nearSide, bool farSide) {
  // Example: design width 400, parent 500, so delta is 100: a child anchored on both sides grows
  // from 200 to 300, one anchored right only moves from x 50 to 150, and one anchored to neither
  // side moves by 50.
  if (nearSide && farSide) length += delta;
  else if (farSide) start += delta;
  else if (!nearSide) start += delta / 2;
  if (length < 0) length = 0;
}

}  // namespace

TAnchorLayout::TAnchorLayout(QWidget *parent, QSize designSize)
    : QObject(parent), Parent_(parent), Design_(designSize) {
  parent->installEventFilter(this);
}

void TAnchorLayout::Place(QWidget *child, QRect designRect, int anchors) {
  Children_.push_back({child, designRect, anchors});
  Relayout();
}

void TAnchorLayout::KeepLeftOf(QWidget *child, QWidget *neighbour, int gap) {
  for (TAnchored &anchored : Children_) {
    if (anchored.Child != child) continue;
    anchored.LeftOf = neighbour;
    anchored.Gap = gap;
  }
  Relayout();
}

void TAnchorLayout::Relayout() {
  const int dx = Parent_->width() - Design_.width();
  const int dy = Parent_->height() - Design_.height();
  for (const TAnchored &anchored : Children_) {
    int x = anchored.Design.x(), w = anchored.Design.width();
    int y = anchored.Design.y(), h = anchored.Design.height();
    Stretch(x, w, dx, anchored.Anchors & akLeft, anchored.Anchors & akRight);
    Stretch(y, h, dy, anchored.Anchors & akTop, anchored.Anchors & akBottom);
    anchored.Child->setGeometry(x, y, w, h);
  }
  // Once every child has its place, so that the neighbours' places are known.
  for (const TAnchored &anchored : Children_) {
    if (!anchored.LeftOf) continue;
    QRect place = anchored.Child->geometry();
    const int end = anchored.LeftOf->x() - anchored.Gap;
    // Example: neighbour at x 300 with gap 5 gives end 295, so a child from x 200 of width 120
    // narrows to 95, and one starting past 295 gets width 0.
    if (place.x() + place.width() > end) place.setWidth(std::max(0, end - place.x()));
    anchored.Child->setGeometry(place);
  }
}

bool TAnchorLayout::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Parent_ && event->type() == QEvent::Resize) Relayout();
  return QObject::eventFilter(watched, event);
}
