/*
 * Qt wrappers that pass a file name to the kestrin version-text readers as UTF-16 and turn their
 * answers back into QString.
 */
#include "HelperCorvantis.h"

#include "VersionTexts.h"

QString GetFileVersionString(const QString &fileName) {
  return QString::fromStdU16String(kestrin::GetFileVersionString(fileName.toStdU16String()));
}

QString GetFileDescription(const QString &fileName) {
  return QString::fromStdU16String(kestrin::GetFileDescription(fileName.toStdU16String()));
}
