/*
 * Reads string values from a file's version resource, falling back to a fixed text or to the bare
 * file name when the resource, the string table or the value is missing.
 */
#include "HelperCorvantis.h"

#include <QFile>
#include <QFileInfo>

#include "VersionResource.h"

namespace {

// Only the English, code page 1252 string table is read.
const std::string StringTable = "StringFileInfo\\040904E4\\";

std::optional<QString> VersionValue(const QString &fileName, const char *name) {
  const auto values = ReadVersionResource(QFile::encodeName(fileName).toStdString());
  if (!values) return std::nullopt;
  const auto found = values->find(StringTable + name);
  if (found == values->end()) return std::nullopt;
  return QString::fromUtf8(found->second);
}

}  // namespace

QString GetFileVersionString(const QString &fileName) {
  return VersionValue(fileName, "FileVersion").value_or(QStringLiteral("unknown version"));
}

QString GetFileDescription(const QString &fileName) {
  const QString description = VersionValue(fileName, "FileDescription").value_or(QString());
  // A blank or whitespace-only description gives way to the file name without its folder, so
  // /opt/x/app.exe gives app.exe.
  if (description.trimmed().isEmpty()) return QFileInfo(fileName).fileName();
  return description;
}
