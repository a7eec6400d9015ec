// The system's small icons of files and folders, numbered as an image list.
#pragma once

#include <QFileIconProvider>
#include <QIcon>
#include <QString>
#include <vector>

class TSystemIconList {
 public:
  // The index of the icon the system shows for that path, added to the list
  // when it is new.
  int IconIndexOf(const QString &path);
  QIcon Icon(int index) const;
  int Count() const { return static_cast<int>(Icons_.size()); }

 private:
  QFileIconProvider Provider_;
  std::vector<QIcon> Icons_;
  std::vector<QString> Keys_;
};
