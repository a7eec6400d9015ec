/*
 * Wraps stream calls so that a failed or short size, seek, read, write or resize throws a
 * StreamFault of its kind. TagWriter gathers tag output into pieces of kMovePieceSize, writes each
 * full piece, and advances a ProgressMeter by what it wrote.
 */
#include "id3v2_save_io.h"

#include <algorithm>
#include <cstring>

namespace sondral {

const char *StreamFault::what() const noexcept {
  switch (kind_) {
    case Kind::Read: return "stream read error";
    case Kind::Write: return "stream write error";
    case Kind::Unreplaceable: return "file cannot be replaced";
    case Kind::Busy: return "file held by another program";
    case Kind::InputOutput: break;
  }
  return "stream input/output error";
}

uint64_t CheckedSize(TagStream &stream) {
  int64_t size = stream.Size();
  if (size < 0) throw StreamFault(StreamFault::Kind::InputOutput);
  return static_cast<uint64_t>(size);
}

void CheckedSeek(TagStream &stream, uint64_t position) {
  // A seek that lands anywhere but the requested position counts as a failure.
  if (stream.Seek(static_cast<int64_t>(position), SeekOrigin::Begin) != static_cast<int64_t>(position))
    throw StreamFault(StreamFault::Kind::InputOutput);
}

void CheckedRead(TagStream &stream, void *buffer, uint32_t count) {
  if (!stream.ReadExactly(buffer, count)) throw StreamFault(StreamFault::Kind::Read);
}

void CheckedWrite(TagStream &stream, const void *buffer, uint32_t count) {
  if (!stream.WriteExactly(buffer, count)) throw StreamFault(StreamFault::Kind::Write);
}

void CheckedSetSize(TagStream &stream, uint64_t size) {
  // The size is read back, so a stream that accepts the call but keeps another size also throws.
  if (!stream.SetSize(static_cast<int64_t>(size)) || CheckedSize(stream) != size)
    throw StreamFault(StreamFault::Kind::InputOutput);
}

void ProgressMeter::Advance(uint64_t bytes) {
  done_ = std::min(total_, done_ + bytes);
  uint64_t span = 100u - first_;
  // Progress runs from first_ to 100 in proportion to done_, which is capped at total_. For
  // example, first_ 10 and done_ 50 of total_ 200 give 10 + 4500/200 = 32. A zero total reports
  // 100.
  progress_ = static_cast<uint8_t>(total_ == 0 ? 100 : first_ + done_ * span / total_);
}

void TagWriter::Put(const uint8_t *bytes, size_t count) {
  while (count > 0) {
    size_t piece = std::min<size_t>(count, kMovePieceSize - used_);
    std::memcpy(buffer_ + used_, bytes, piece);
    used_ += static_cast<uint32_t>(piece);
    bytes += piece;
    count -= piece;
    if (used_ == kMovePieceSize) Flush();
  }
}

void TagWriter::PutZeros(uint64_t count) {
  while (count > 0) {
    uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(count, kMovePieceSize - used_));
    std::memset(buffer_ + used_, 0, piece);
    used_ += piece;
    count -= piece;
    if (used_ == kMovePieceSize) Flush();
  }
}

void TagWriter::Flush() {
  // An empty buffer writes nothing, so a final Flush after an exactly full piece is harmless.
  if (used_ == 0) return;
  CheckedWrite(stream_, buffer_, used_);
  meter_.Advance(used_);
  used_ = 0;
}

}  // namespace sondral
