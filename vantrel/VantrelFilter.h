// Turns a filter list of the form "Text files|*.txt;*.text|All files|*.*"
// into the name filters of a Qt file dialog ("Text files (*.txt *.text)").
#pragma once

#include <QString>
#include <QStringList>

inline QStringList VantrelFilterToNameFilters(const QString &filter) {
  QStringList nameFilters;
  const QStringList parts = filter.split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    nameFilters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified());
  }
  return nameFilters;
}
