// Stream access for saving and removal. Every operation here either does all
// it was asked or throws StreamFault, which the entry point of the save or
// removal turns into its result code; nothing is written after a failed read.
#ifndef SONDRAL_ID3V2_ID3V2_SAVE_IO_H
#define SONDRAL_ID3V2_ID3V2_SAVE_IO_H

#include <cstdint>
#include <exception>
#include <functional>

#include "io/tag_stream.h"

namespace sondral {

// Pieces in which audio is moved, and the size of the write buffer.
constexpr uint32_t kMovePieceSize = 16384;

class StreamFault : public std::exception {
 public:
  // Write includes a full disk. Unreplaceable: the file cannot be put in
  // its own place in one step (see file_replacement.h), so it is left alone.
  // Busy: another program holds the file (Windows), which is left alone.
  enum class Kind { Read, Write, InputOutput, Unreplaceable, Busy };
  explicit StreamFault(Kind kind) : kind_(kind) {}
  Kind kind() const { return kind_; }
  const char *what() const noexcept override;

 private:
  Kind kind_;
};

uint64_t CheckedSize(TagStream &stream);
void CheckedSeek(TagStream &stream, uint64_t position);
void CheckedRead(TagStream &stream, void *buffer, uint32_t count);
void CheckedWrite(TagStream &stream, const void *buffer, uint32_t count);
// Cuts or lengthens the stream. A client's stream cannot report whether it
// obeyed, so its size is asked again afterwards.
void CheckedSetSize(TagStream &stream, uint64_t size);

// Counts bytes of a long operation into a percentage: first + done / total of
// the span (first..100).
class ProgressMeter {
 public:
  ProgressMeter(uint8_t &progress, uint8_t first, uint64_t total)
      : progress_(progress), first_(first), total_(total) {}
  void Advance(uint64_t bytes);

 private:
  uint8_t &progress_;
  uint8_t first_;
  uint64_t total_;
  uint64_t done_ = 0;
};

// Writes a tag through a 16 KiB buffer that goes out whenever it fills and on
// Flush, starting at the stream's current position.
class TagWriter {
 public:
  TagWriter(TagStream &stream, ProgressMeter &meter) : stream_(stream), meter_(meter) {}
  void Put(const uint8_t *bytes, size_t count);
  void PutZeros(uint64_t count);
  void Flush();

 private:
  TagStream &stream_;
  ProgressMeter &meter_;
  uint8_t buffer_[kMovePieceSize];
  uint32_t used_ = 0;
};

}  // namespace sondral

#endif
