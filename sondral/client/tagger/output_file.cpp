/*
 * Supplies the steps that put a written file in place: a caller reserves an empty temporary file
 * beside the target with ReserveTemporaryBeside, fills it, then calls MoveIntoPlace, and removes
 * the temporary with RemoveQuietly when the move fails. IsSameFile and NameTaken are checks made
 * before any writing. Each function has a Windows body and a POSIX body, chosen at compile time.
 * The only shared state is the counter that numbers temporary names.
 */
#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sondral_tag {
namespace {

// Shared by every reservation in the process, so a retry or a later call never reuses a number;
// atomic, so concurrent callers still get distinct numbers.
std::atomic<unsigned> temporaryCounter{0};

// For target "cover.jpg", process 4021 and attempt 7, the name is
// "cover.jpg.sondral-tag-4021-7.part"; the process ID keeps two runs writing beside one target
// apart.
std::string TemporaryName(const std::string &target, unsigned attempt) {
#ifdef _WIN32
  const unsigned long process = GetCurrentProcessId();
#else
  const unsigned long process = static_cast<unsigned long>(getpid());
#endif
  return target + ".sondral-tag-" + std::to_string(process) + "-" + std::to_string(attempt) + ".part";
}

}  // namespace

#ifdef _WIN32

namespace {

// The identity of a file: its volume and its index there.
bool FileIdentity(const std::string &name, BY_HANDLE_FILE_INFORMATION &info) {
  // No access rights are asked for: the attributes can be read even while
  // another program holds the file open without sharing.
  HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return ok;
}

}  // namespace

SameFile IsSameFile(const std::string &first, const std::string &second) {
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  // A target that does not exist yet gives Unknown, not No, so callers should act only on Yes.
  if (!FileIdentity(first, a) || !FileIdentity(second, b)) return SameFile::Unknown;
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                 a.nFileIndexLow == b.nFileIndexLow
             ? SameFile::Yes
             : SameFile::No;
}

bool NameTaken(const std::string &name) {
  // Any failure other than file-not-found counts as taken, a missing folder or denied access
  // included, so an unclear name is never treated as free.
  return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES ||
         GetLastError() != ERROR_FILE_NOT_FOUND;
}

std::string ReserveTemporaryBeside(const std::string &target) {
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = TemporaryName(target, temporaryCounter++);
    // CREATE_NEW fails with ERROR_FILE_EXISTS on a name in use, so the existence test and the
    // reservation are one step.
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return name;
    }
    // Only a name clash is worth another try; any other error would repeat for every name.
    if (GetLastError() != ERROR_FILE_EXISTS) return {};
  }
  return {};
}

bool MoveIntoPlace(const std::string &temporary, const std::string &target, bool replace, bool &taken) {
  taken = false;
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExA(temporary.c_str(), target.c_str(), flags)) return true;
  const DWORD error = GetLastError();
  taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  return false;
}

void RemoveQuietly(const std::string &name) { DeleteFileA(name.c_str()); }

#else

SameFile IsSameFile(const std::string &first, const std::string &second) {
  struct stat a {}, b {};
  if (stat(first.c_str(), &a) != 0 || stat(second.c_str(), &b) != 0) return SameFile::Unknown;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? SameFile::Yes : SameFile::No;
}

bool NameTaken(const std::string &name) {
  struct stat info {};
  // lstat rather than stat, so a dangling link counts as taken; any error but ENOENT counts as
  // taken too.
  return lstat(name.c_str(), &info) == 0 || errno != ENOENT;
}

std::string ReserveTemporaryBeside(const std::string &target) {
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = TemporaryName(target, temporaryCounter++);
    // O_EXCL makes the open fail with EEXIST on any existing name, a link included, so no existing
    // file is ever opened.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return name;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

bool MoveIntoPlace(const std::string &temporary, const std::string &target, bool replace, bool &taken) {
  taken = false;
  if (replace) return rename(temporary.c_str(), target.c_str()) == 0;
  // renameat2 with RENAME_NOREPLACE refuses an existing target in the same
  // step as the move; where the file system lacks it, a hard link does the
  // same.
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These errors mean the no-replace flag is unsupported; any other failure, EEXIST included, is
  // reported as it is.
  if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
    // link also fails with EEXIST when target exists, keeping the no-replace rule; the temporary
    // name is then unlinked.
    if (link(temporary.c_str(), target.c_str()) == 0) {
      unlink(temporary.c_str());
      return true;
    }
  }
  // errno here comes from link or renameat2, whichever ran last.
  taken = errno == EEXIST;
  return false;
}

void RemoveQuietly(const std::string &name) { unlink(name.c_str()); }

#endif

}  // namespace sondral_tag
