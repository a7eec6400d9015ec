#ifndef _WIN32

#include "file_lock_posix.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace sondral {
namespace {

#ifdef F_OFD_SETLK
// Open-file-description locks: unlike process locks they conflict inside
// one process too, and closing some other descriptor of the file does not
// drop them.
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kGetLock = F_GETLK;
#endif

struct flock WholeFile(bool forWriting) {
  struct flock lock {};
  lock.l_type = forWriting ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  return lock;
}

enum class Attempt { Held, Conflict, NoLocks };

Attempt TryLock(int fd, bool forWriting) {
  struct flock lock = WholeFile(forWriting);
  int result;
  do {
    result = ::fcntl(fd, kSetLock, &lock);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return Attempt::Held;
  return errno == EAGAIN || errno == EACCES ? Attempt::Conflict : Attempt::NoLocks;
}

// True when what stands in the way of a write lock is only read locks:
// loads, which end within moments. Another writer's lock is not waited for.
bool OnlyReadersInTheWay(int fd) {
  struct flock lock = WholeFile(true);
  if (::fcntl(fd, kGetLock, &lock) != 0) return false;
  return lock.l_type == F_RDLCK;
}

}  // namespace

bool LockWholeFile(int fd, bool forWriting) {
  Attempt attempt = TryLock(fd, forWriting);
  if (attempt != Attempt::Conflict) return true;
  if (!forWriting) return false;
  // Readers hold the file: try again in short sleeps (no signal, no timer)
  // until kReaderWait has passed. Loads take their read lock afresh each
  // time, so between two of them the file is free.
  const auto deadline = std::chrono::steady_clock::now() + kReaderWait;
  auto pause = std::chrono::microseconds(500);
  while (OnlyReadersInTheWay(fd) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    attempt = TryLock(fd, true);
    if (attempt != Attempt::Conflict) return true;
  }
  return false;
}

}  // namespace sondral

#endif
