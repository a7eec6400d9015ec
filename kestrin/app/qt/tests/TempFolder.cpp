/*
 * Builds files and folders under Path(). Each call joins Path() with the relative name, creates
 * any missing folders, and returns the full path. A file that cannot be opened is left unwritten,
 * yet its path is still returned.
 */
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TTempFolder::MakeFile(const QString &relative, const QByteArray &contents) const {
  const QString path = Path() + relative;
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(contents);
  return path;
}

QString TTempFolder::MakeFolder(const QString &relative) const {
  const QString path = Path() + relative;
  QDir().mkpath(path);
  // The trailing '/' lets further relative names be joined onto the result directly.
  return path.endsWith(u'/') ? path : path + u'/';
}

bool TTempFolder::Exists(const QString &relative) const { return QFileInfo::exists(Path() + relative); }
