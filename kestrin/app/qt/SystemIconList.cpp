#include "SystemIconList.h"

#include <QFileInfo>

int TSystemIconList::IconIndexOf(const QString &path) {
  const QIcon icon = Provider_.icon(QFileInfo(path));
  // Theme icons are told apart by name; others by the picture they hold.
  const QString key = !icon.name().isEmpty() ? icon.name() : QString::number(icon.cacheKey());
  for (size_t i = 0; i < Keys_.size(); ++i)
    if (Keys_[i] == key) return static_cast<int>(i);
  Keys_.push_back(key);
  Icons_.push_back(icon);
  return static_cast<int>(Icons_.size()) - 1;
}

QIcon TSystemIconList::Icon(int index) const {
  if (index < 0 || index >= Count()) return {};
  return Icons_[static_cast<size_t>(index)];
}
