// ReplacementFile on Windows: a new file beside the original under a
// temporary name, flushed, then put in the original's place by
// ReplaceFileW, which keeps the original's attributes, security and
// streams; MoveFileExW where the volume has no ReplaceFileW.
#ifdef _WIN32

#include <windows.h>

#include <cstdio>
#include <random>
#include <vector>

#include "file_replacement.h"
#include "win32_path.h"

namespace sondral {

struct ReplacementFile::Parts {
  std::wstring original;
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  bool committed = false;

  ~Parts() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!committed && !temporary.empty()) DeleteFileW(temporary.c_str());
  }
};

namespace {

using Outcome = ReplacementFile::Outcome;

Outcome FromLastError() {
  switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Outcome::NoSpace;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return Outcome::Impossible;
    default:
      return Outcome::Failed;
  }
}

bool WriteAll(HANDLE file, const uint8_t *bytes, uint64_t count) {
  while (count > 0) {
    DWORD moved = 0;
    const DWORD piece = static_cast<DWORD>(std::min<uint64_t>(count, 1u << 30));
    if (!WriteFile(file, bytes, piece, &moved, nullptr)) return false;
    if (moved == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes += moved;
    count -= moved;
  }
  return true;
}

}  // namespace

ReplacementFile::ReplacementFile(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
ReplacementFile::~ReplacementFile() = default;

std::unique_ptr<ReplacementFile> ReplacementFile::Begin(const std::string &fileName, FileStream &original,
                                                        Outcome &outcome) {
  outcome = Outcome::Failed;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(original.NativeHandle()), &info)) return nullptr;
  if (info.nNumberOfLinks > 1) {
    outcome = Outcome::Impossible;
    return nullptr;
  }
  auto parts = std::make_unique<Parts>();
  parts->original = WidePath(fileName);
  if (parts->original.empty()) return nullptr;
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 16 && parts->file == INVALID_HANDLE_VALUE; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".sondral-%012llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    parts->temporary = WidePath(fileName + suffix);
    parts->file = CreateFileW(parts->temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (parts->file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (parts->file == INVALID_HANDLE_VALUE) {
    outcome = FromLastError();
    parts->temporary.clear();  // nothing was made
    return nullptr;
  }
  outcome = Outcome::Done;
  return std::unique_ptr<ReplacementFile>(new ReplacementFile(std::move(parts)));
}

Outcome ReplacementFile::Append(const void *bytes, uint64_t count) {
  return WriteAll(parts_->file, static_cast<const uint8_t *>(bytes), count) ? Outcome::Done : FromLastError();
}

Outcome ReplacementFile::AppendFrom(FileStream &source, uint64_t offset, uint64_t count) {
  std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(count, 1u << 20)));
  while (count > 0) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, piece.size()));
    if (!source.ReadAt(offset, piece.data(), n)) return Outcome::Failed;
    if (!WriteAll(parts_->file, piece.data(), n)) return FromLastError();
    offset += n;
    count -= n;
  }
  return Outcome::Done;
}

Outcome ReplacementFile::Commit(FileStream &original) {
  Parts &p = *parts_;
  if (!FlushFileBuffers(p.file)) return FromLastError();
  CloseHandle(p.file);
  p.file = INVALID_HANDLE_VALUE;
  // A file that is open cannot be replaced: the original's handle goes
  // first. Another writer that opens it in the moment between finds it
  // whole, and makes the replacement fail rather than be lost.
  original.Close();
  // A load that has the file open keeps it from being replaced for the
  // moment it reads; a save waits for that, up to 2 seconds, as on Linux.
  const ULONGLONG giveUp = GetTickCount64() + 2000;
  for (;;) {
    if (ReplaceFileW(p.original.c_str(), p.temporary.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr,
                     nullptr))
      break;
    const DWORD error = GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                      error == ERROR_LOCK_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
    if (held) {
      if (GetTickCount64() >= giveUp) return Outcome::Busy;
      Sleep(10);
      continue;
    }
    // Volumes without the call take a move that replaces.
    if (!MoveFileExW(p.temporary.c_str(), p.original.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      SetLastError(error);
      return FromLastError() == Outcome::NoSpace ? Outcome::NoSpace : Outcome::Failed;
    }
    break;
  }
  p.committed = true;
  return Outcome::Done;
}

bool StillNamed(FileStream &, const std::string &) { return true; }

}  // namespace sondral

#endif
