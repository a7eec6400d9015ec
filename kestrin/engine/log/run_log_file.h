#pragma once
// A run log file being written: opened once, and written as the run goes
// (RunLogWriter says when), so that a process killed part-way has logged
// every rename it made.
// Written data is pushed to the disk (fdatasync, FlushFileBuffers) at least
// once a second while lines come in, and when the file is closed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

class RunLogFile {
 public:
  enum class Mode {
    CreateNew,       // the file must not exist yet (alreadyExists tells when it did)
    Overwrite,       // created, or cut to nothing
    AppendExisting,  // an existing file, written on at its end
  };

  RunLogFile() = default;
  ~RunLogFile();
  RunLogFile(const RunLogFile &) = delete;
  RunLogFile &operator=(const RunLogFile &) = delete;

  // Returns the error text on failure, in the form
  // Cannot create file "<path>". <system reason>.
  std::optional<std::u16string> Open(const std::u16string &path, Mode mode, bool *alreadyExists = nullptr);
  bool IsOpen() const;
  const std::u16string &Path() const { return path_; }
  // The file's length: as found when opened, plus what was written since.
  uint64_t Size() const { return size_; }

  // Writes the bytes whole. After a failure the file takes nothing more and
  // every later call returns the first error, and the file is cut back to
  // its last whole line: the whole lines this write got onto the disk are
  // kept (and counted), a part of a line never is.
  std::optional<std::u16string> Write(std::string_view bytes);
  // One line of the text log (EncodeLogLine) followed by CR LF.
  std::optional<std::u16string> AppendLine(const std::u16string &line);

  // Writes the line where the next line goes without counting it yet: the
  // line of a rename, written before the rename is made, so that a process
  // killed between the two has still logged it. CommitAhead counts it once
  // the rename is made; otherwise the next line is written over it (the
  // "Error renaming: " line of the same entry covers it whole), and Close
  // cuts off whatever was never counted.
  std::optional<std::u16string> WriteAhead(const std::u16string &line);
  void CommitAhead();
  // True while a line written ahead is neither counted nor written over.
  bool HasLineAhead() const { return ahead_ > 0; }

  // Pushes written data to the disk when a second has passed since the last
  // time. Cheap when there is nothing to do.
  void SyncIfDue();
  // Pushes written data to the disk now.
  std::optional<std::u16string> Sync();
  // Syncs and closes. Returns the first error of the file's life, if any.
  std::optional<std::u16string> Close();
  // The first error of the file's life.
  const std::optional<std::u16string> &Error() const { return error_; }

 private:
  std::optional<std::u16string> Fail(const char16_t *what, int systemError);
  // The start of Open: the file in hand closed, the new one not yet open.
  void StartOver(const std::u16string &path, bool *alreadyExists);
  // An Open that failed: the error text, kept nowhere, as no file failed.
  std::optional<std::u16string> OpenFailed(int systemError);
  // Writes bytes at offset size_ (Write counts them, WriteAhead does not).
  // On a failure, wholeLines (when given) receives how many of the bytes
  // up to and including the last line end were written, and the file is cut
  // back to size_ plus that many.
  std::optional<std::u16string> WriteAt(std::string_view bytes, uint64_t *wholeLines = nullptr);
  // A write that failed after written of its bytes: the whole lines among
  // them are kept when keepWholeLines, the rest of the file is cut off.
  uint64_t KeepWholeLines(std::string_view bytes, uint64_t written, bool keepWholeLines);
  // Cuts the file back to size_.
  void CutToSize();
  // The system's halves of Sync and Close: each returns 0 or the system's
  // error code. CloseFile leaves no file in hand, whatever it returns.
  int FlushToDisk();
  int CloseFile();

  std::u16string path_;
  intptr_t handle_ = -1;  // the file descriptor, or the HANDLE on Windows
  uint64_t size_ = 0;
  uint64_t ahead_ = 0;   // bytes written ahead of size_, not counted yet
  uint64_t extent_ = 0;  // the furthest end written
  bool unsynced_ = false;
  std::chrono::steady_clock::time_point lastSync_{};
  std::optional<std::u16string> error_;
};

// How long written lines may wait before they are pushed to the disk.
inline constexpr std::chrono::milliseconds kRunLogSyncInterval{1000};

// A new dated file in folder (the folder and its parents made first):
// prefix, date and time, ".log" (DatedLogFileName); when that file exists
// already, the same name with " (2)", " (3)", ... before ".log", so no other
// file is ever overwritten. name receives the file's path, or the folder's
// when the folder cannot be made.
std::optional<std::u16string> CreateDatedLogFile(RunLogFile &file, const std::u16string &prefix,
                                                 const std::u16string &folder, std::u16string &name);

}  // namespace kestrin
