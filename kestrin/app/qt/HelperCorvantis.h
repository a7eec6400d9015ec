// Support routines of the Qt window: the version and description texts of a
// program file, read from its version resource (VersionTexts.h).
#pragma once

#include <QString>

// The file's version text (such as 1.2.5.157), or "unknown version".
QString GetFileVersionString(const QString &fileName);
// The file's description text, or the file's name without its folder.
QString GetFileDescription(const QString &fileName);
