#include "ResourceIcons.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources live in a static library: make sure they are linked and
// registered before the first look-up.
static void InitResources() { Q_INIT_RESOURCE(kestrin); }

namespace {

void EnsureResources() {
  static const bool done = (InitResources(), true);
  (void)done;
}

QPixmap Render(QSvgRenderer &renderer, QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

}  // namespace

QIcon LoadResourceIcon(const QString &name) {
  EnsureResources();
  QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
  if (!renderer.isValid()) return {};
  QIcon icon;
  for (int side : {16, 24, 32, 48}) icon.addPixmap(Render(renderer, QSize(side, side)));
  return icon;
}

QPixmap LoadLogo400x150() {
  EnsureResources();
  QSvgRenderer renderer(QStringLiteral(":/logo.svg"));
  if (!renderer.isValid()) return {};
  return Render(renderer, QSize(400, 150));
}
