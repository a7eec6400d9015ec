// One line of the folder list.
#pragma once

#include <QString>
#include <cstdint>

struct TFolderRecord {
  QString Path;           // the folder, ending with the path delimiter
  int32_t IconIndex = 0;  // index into the system's small-icon list
};
