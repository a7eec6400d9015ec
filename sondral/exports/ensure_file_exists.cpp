#include "ensure_file_exists.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "io/win32_path.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sondral {

void EnsureFileExists(const char *fileName) {
  if (!fileName || std::strcmp(fileName, "=") == 0) return;
  // Creating only when nothing of that name exists: an existing file is
  // never opened for writing here, let alone emptied.
#ifdef _WIN32
  const std::wstring wide = WidePath(fileName);
  if (wide.empty()) return;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
#else
  int fd = open(fileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) close(fd);
#endif
}

}  // namespace sondral
