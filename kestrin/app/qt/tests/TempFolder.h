// A temporary folder for one test, removed with everything in it.
#pragma once

#include <QString>
#include <QTemporaryDir>

class TTempFolder {
 public:
  // The folder's path, ending with '/'.
  QString Path() const { return Dir_.path() + u'/'; }
  // Creates a file (and its missing folders) with the given contents.
  QString MakeFile(const QString &relative, const QByteArray &contents = "x") const;
  QString MakeFolder(const QString &relative) const;
  bool Exists(const QString &relative) const;

 private:
  QTemporaryDir Dir_;
};
