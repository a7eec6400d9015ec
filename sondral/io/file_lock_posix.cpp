#ifndef _WIN32

#include "file_lock_posix.h"

#include <fcntl.h>

#include <cerrno>

namespace sondral {

bool LockWholeFile(int fd, bool forWriting) {
  struct flock lock {};
  lock.l_type = forWriting ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  int result;
  do {
#ifdef F_OFD_SETLK
    // Open-file-description locks: unlike process locks they conflict
    // inside one process too, and closing some other descriptor of the
    // file does not drop them.
    result = ::fcntl(fd, F_OFD_SETLK, &lock);
#else
    result = ::fcntl(fd, F_SETLK, &lock);
#endif
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  return errno != EAGAIN && errno != EACCES;
}

}  // namespace sondral

#endif
