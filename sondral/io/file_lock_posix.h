// Keeping two rewrites of one file apart on POSIX systems, as Windows does
// by opening a file for writing with sharing that denies other writers.
#ifndef SONDRAL_IO_FILE_LOCK_POSIX_H
#define SONDRAL_IO_FILE_LOCK_POSIX_H

#ifndef _WIN32

#include <chrono>

namespace sondral {

// How long a write lock waits for read locks (loads running) to go.
inline constexpr std::chrono::milliseconds kReaderWait{2000};

// Takes a lock over the whole file on the open file description of fd: a
// write lock for a file about to be rewritten, a read lock for one about to
// be read. A read lock fails at once while a write lock is held (a save is
// rewriting the file). A write lock fails at once while another write lock
// is held, and waits up to kReaderWait while read locks are held, taking
// the file as soon as no load holds it. Any holder counts, in this process
// or another; the lock goes with the last descriptor closed. True when the
// lock is held, or when the file system keeps no locks at all (nothing can
// be kept apart there, and refusing every save would help nobody); false
// only when a conflicting lock is (still) held.
bool LockWholeFile(int fd, bool forWriting);

}  // namespace sondral

#endif

#endif
