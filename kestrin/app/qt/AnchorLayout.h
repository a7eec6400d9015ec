// Keeps children of a widget at their design place, moving and stretching
// them with the parent's size by the sides they are anchored to: anchored
// left and right a child stretches, anchored right only it moves with the
// right edge, anchored to neither side it moves by half the change.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class TAnchorLayout : public QObject {
 public:
  TAnchorLayout(QWidget *parent, QSize designSize);
  // Places the child at its design rectangle (in the parent's coordinates).
  void Place(QWidget *child, QRect designRect, int anchors);
  // Where the parent is too narrow for both, narrows the placed child so that
  // it ends `gap` pixels before `neighbour` starts instead of running under it.
  void KeepLeftOf(QWidget *child, QWidget *neighbour, int gap);
  void Relayout();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct TAnchored {
    QWidget *Child;
    QRect Design;
    int Anchors;
    QWidget *LeftOf = nullptr;  // see KeepLeftOf
    int Gap = 0;
  };
  QWidget *Parent_;
  QSize Design_;
  std::vector<TAnchored> Children_;
};
