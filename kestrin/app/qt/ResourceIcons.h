// Icons of the program's own resources, by name ("_OK", "_FOLDER", ...).
#pragma once

#include <QIcon>
#include <QString>

// The icon, or a null icon when the program has no resource of that name.
QIcon LoadResourceIcon(const QString &name);
// The 400 by 150 logo of the About box.
QPixmap LoadLogo400x150();
