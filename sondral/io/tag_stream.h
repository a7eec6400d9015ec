// The byte streams that loading, saving and removal work on: a file of the
// library's own, a memory buffer, or a stream that the client passed in.
// Callers treat a read or write that moves fewer bytes than asked as an error.
#ifndef SONDRAL_IO_TAG_STREAM_H
#define SONDRAL_IO_TAG_STREAM_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "file_identity.h"
#include "sondral.h"

namespace sondral {

enum class SeekOrigin : uint16_t { Begin = 0, Current = 1, End = 2 };

class TagStream {
 public:
  enum class Kind { File, Memory, Client };

  virtual ~TagStream() = default;
  virtual Kind StreamKind() const = 0;
  // Size in bytes, or -1 when the stream cannot tell.
  virtual int64_t Size() = 0;
  // Cuts or extends the stream to size bytes; false on failure.
  virtual bool SetSize(int64_t size) = 0;
  // New position, or -1 on failure.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  // Bytes moved; fewer than count (or negative) is a failure for the caller.
  virtual int32_t Read(void *buffer, int32_t count) = 0;
  virtual int32_t Write(const void *buffer, int32_t count) = 0;

  int64_t Position() { return Seek(0, SeekOrigin::Current); }
  bool ReadExactly(void *buffer, uint32_t count);
  // Reads firstCount bytes into first, then secondCount into second, as one
  // read where the stream can (a file: one system call instead of two).
  virtual bool ReadExactlyInTwo(void *first, uint32_t firstCount, void *second, uint32_t secondCount) {
    return ReadExactly(first, firstCount) && ReadExactly(second, secondCount);
  }
  bool WriteExactly(const void *buffer, uint32_t count);
};

// A file opened by the library. File names are passed to the system as the
// bytes the client gave.
class FileStream final : public TagStream {
 public:
  // Create makes a new empty file, replacing any file of that name.
  enum class Mode { Read, ReadWrite, Create };
  static std::unique_ptr<FileStream> Open(const std::string &fileName, Mode mode);
  ~FileStream() override;

  Kind StreamKind() const override { return Kind::File; }
  int64_t Size() override;
  bool SetSize(int64_t size) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int32_t Read(void *buffer, int32_t count) override;
  int32_t Write(const void *buffer, int32_t count) override;
#ifndef _WIN32
  bool ReadExactlyInTwo(void *first, uint32_t firstCount, void *second, uint32_t secondCount) override;
#endif
  // Reads or writes count bytes at a position, all or nothing. On POSIX
  // systems one call each, and the stream's position stays where it was;
  // on Windows the position moves.
  bool ReadAt(uint64_t position, void *buffer, uint32_t count);
  bool WriteAt(uint64_t position, const void *buffer, uint32_t count);
  // Copies count bytes from one place of the file to another inside the
  // system, with no buffer of ours, where the system offers that and the two
  // ranges do not overlap; false otherwise (the caller then copies itself;
  // the source bytes are still as they were).
  bool CopyWithin(uint64_t from, uint64_t to, uint32_t count);

  // Shifting the rest of the file by whole blocks of its file system, with
  // no byte copied: InsertBlocks puts length zero bytes in at offset,
  // RemoveBlocks takes length bytes out there; what follows moves with them
  // and the size changes by length. Only on Linux, where the file system
  // offers it (ext4, XFS), for an offset and a length that are multiples of
  // BlockSize() and an offset inside the file (a removal must also end
  // before the end of the file). Refused leaves the file as it was; NoSpace
  // (a full disk) and Failed mean the system gave up, perhaps after it had
  // begun.
  enum class BlockShift { Done, Refused, NoSpace, Failed };
  BlockShift InsertBlocks(uint64_t offset, uint64_t length);
  BlockShift RemoveBlocks(uint64_t offset, uint64_t length);
  // Block size of the file's file system; 0 where it is not known or no
  // block can be shifted.
  uint64_t BlockSize();
  // Whether the file system takes InsertBlocks (or RemoveBlocks) at all,
  // asked without changing the file, so that nothing is prepared for a
  // shift that would be refused.
  bool CanShiftBlocks(bool insert);
  // Makes sure the file system holds blocks for every byte of the range,
  // growing the file when the range ends past its end, so that writing
  // there later cannot run out of space. Bytes already there keep their
  // values. NoSpace and Failed leave the size as it was (blocks beyond the
  // end may stay reserved); Unsupported where the system cannot tell.
  enum class Allocation { Done, Unsupported, NoSpace, Failed };
  Allocation Allocate(uint64_t offset, uint64_t length);
  // Returns once every byte written so far is on the disk; false on failure.
  bool SyncData();
  // Returns once the bytes written so far into the range have gone to the
  // disk, without waiting for the rest of the file; with metadata, also
  // what the file system needs to find them (their blocks, the size). A
  // length of 0 runs to the end of the file.
  bool SyncRange(uint64_t offset, uint64_t length, bool metadata);
  // True when every byte of the range lies in blocks already written on the
  // disk, so that writing over them changes no metadata; false for a hole,
  // blocks allocated but not yet written, or where the system cannot tell.
  bool RangeIsWrittenOnDisk(uint64_t offset, uint64_t length);

  // Which file this is and how it stood when it was opened (POSIX) or now
  // (Windows); the size is -1 when the system cannot tell.
  FileIdentity Identity();

  // The system's descriptor (POSIX) or HANDLE (Windows), for the file
  // layer's own helpers.
  intptr_t NativeHandle() const { return handle_; }
  // Closes the file now (its lock goes with it); the stream is unusable
  // afterwards.
  void Close();

 private:
  explicit FileStream(intptr_t handle, int64_t readOnlySize = -1, FileIdentity opened = {})
      : handle_(handle), readOnlySize_(readOnlySize), opened_(opened) {}
  intptr_t handle_;
  // The size seen when a file opened for reading only was opened: nothing
  // of ours changes it, and asking the system again costs a call per load.
  int64_t readOnlySize_;
  // POSIX: the file as the fstat at opening saw it, which every open makes.
  FileIdentity opened_;
};

// A growable buffer in memory with a position.
class MemoryStream final : public TagStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  Kind StreamKind() const override { return Kind::Memory; }
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
  bool SetSize(int64_t size) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int32_t Read(void *buffer, int32_t count) override;
  int32_t Write(const void *buffer, int32_t count) override;

  std::vector<uint8_t> &Bytes() { return bytes_; }
  const std::vector<uint8_t> &Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

// A client's stream, reached through its table of seven operations.
class ClientStream final : public TagStream {
 public:
  explicit ClientStream(SondralStream *stream) : stream_(stream) {}

  Kind StreamKind() const override { return Kind::Client; }
  int64_t Size() override;
  bool SetSize(int64_t size) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int32_t Read(void *buffer, int32_t count) override;
  int32_t Write(const void *buffer, int32_t count) override;

 private:
  SondralStream *stream_;
};

// File-system questions asked before a file is opened, by both tag engines
// alike. A file exists when the name is a regular file: a folder is none,
// nor on Linux a named pipe or a device (a pipe's open would wait for a
// writer).
bool FileExists(const std::string &fileName);
// True when the file exists and must not be rewritten: on Windows a read-only,
// hidden or system file; on Linux a file this process may not write (Linux
// has no hidden or system attribute, and a dot file is an ordinary file).
bool FileIsProtected(const std::string &fileName);

}  // namespace sondral

#endif
