// The Qt tests' view of Kestrin's temporary folder (testing/temp_folder.h):
// the same folder, its paths and names as QString.
#pragma once

#include <QByteArray>
#include <QString>

#include "testing/temp_folder.h"

class TTempFolder {
 public:
  // The folder's path, ending with '/'.
  QString Path() const { return Text(Folder_.path()) + u'/'; }
  // Creates a file (and its missing folders) with the given contents.
  QString MakeFile(const QString &relative, const QByteArray &contents = "x") const {
    return Text(Folder_.MakeFile(relative.toStdString(), contents.toStdString()));
  }
  // Creates a folder (and its missing parents); its path ends with '/'.
  QString MakeFolder(const QString &relative) const {
    const QString path = Text(Folder_.MakeFolder(relative.toStdString()));
    return path.endsWith(u'/') ? path : path + u'/';
  }
  bool Exists(const QString &relative) const { return Folder_.Exists(relative.toStdString()); }

 private:
  static QString Text(const std::filesystem::path &path) {
    return QString::fromStdString(kestrin::testing::PathText(path));
  }
  kestrin::testing::TempFolder Folder_;
};
