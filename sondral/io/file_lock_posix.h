// Keeping two rewrites of one file apart on POSIX systems, as Windows does
// by opening a file for writing with sharing that denies other writers.
#ifndef SONDRAL_IO_FILE_LOCK_POSIX_H
#define SONDRAL_IO_FILE_LOCK_POSIX_H

#ifndef _WIN32

namespace sondral {

// Takes a lock over the whole file on the open file description of fd: a
// write lock for a file about to be rewritten, a read lock for one about to
// be read. Another holder of a conflicting lock (in this process or any
// other) makes it fail at once; the lock goes with the last descriptor
// closed. True when the lock is held, or when the file system keeps no
// locks at all (nothing can be kept apart there, and refusing every save
// would help nobody); false only when a conflicting lock is held.
bool LockWholeFile(int fd, bool forWriting);

}  // namespace sondral

#endif

#endif
