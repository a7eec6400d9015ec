/*
 * Implements the exact-length loops shared by every TagStream, plus the in-memory stream and the
 * client stream. ReadExactly and WriteExactly split a request into pieces and call the stream's
 * virtual Read and Write, so they work on any kind of stream. MemoryStream keeps its own position,
 * which may be set past the end; it grows its vector on a write there. ClientStream forwards each
 * call to the client's table of operations.
 */
#include "tag_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace sondral {

bool TagStream::ReadExactly(void *buffer, uint32_t count) {
  auto *out = static_cast<uint8_t *>(buffer);
  while (count > 0) {
    // Each piece is capped at 2^30 bytes so that it fits Read's int32_t count. For example,
    // 3,000,000,000 bytes go as 1,073,741,824 + 1,073,741,824 + 852,516,352.
    int32_t piece = static_cast<int32_t>(std::min<uint32_t>(count, 1u << 30));
    // A short or negative result fails the whole call, and bytes already moved stay in the buffer.
    if (Read(out, piece) != piece) return false;
    out += piece;
    count -= static_cast<uint32_t>(piece);
  }
  return true;
}

bool TagStream::WriteExactly(const void *buffer, uint32_t count) {
  auto *in = static_cast<const uint8_t *>(buffer);
  while (count > 0) {
    int32_t piece = static_cast<int32_t>(std::min<uint32_t>(count, 1u << 30));
    if (Write(in, piece) != piece) return false;
    in += piece;
    count -= static_cast<uint32_t>(piece);
  }
  return true;
}

// ---- MemoryStream ----------------------------------------------------------

bool MemoryStream::SetSize(int64_t size) {
  // Negative sizes and sizes above 4,294,967,295 are refused, and the buffer is left unchanged.
  if (size < 0 || static_cast<uint64_t>(size) > std::numeric_limits<uint32_t>::max()) return false;
  bytes_.resize(static_cast<size_t>(size));
  // After a shrink, the position is pulled back to the new end.
  position_ = std::min(position_, bytes_.size());
  return true;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  int64_t base = origin == SeekOrigin::Begin ? 0
                 : origin == SeekOrigin::Current ? static_cast<int64_t>(position_)
                                                 : static_cast<int64_t>(bytes_.size());
  int64_t target = base + offset;
  // Only a negative target is refused, and it leaves the position as it was. A target past the end
  // is kept.
  if (target < 0) return -1;
  position_ = static_cast<size_t>(target);
  return target;
}

int32_t MemoryStream::Read(void *buffer, int32_t count) {
  // At or past the end this returns 0, which ReadExactly counts as a failure.
  if (count <= 0 || position_ >= bytes_.size()) return 0;
  size_t n = std::min(static_cast<size_t>(count), bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return static_cast<int32_t>(n);
}

int32_t MemoryStream::Write(const void *buffer, int32_t count) {
  if (count <= 0) return 0;
  size_t end = position_ + static_cast<size_t>(count);
  // A write after a seek past the end zero-fills the gap. For example, with size 10 and position
  // 16, writing 4 bytes gives size 20 with bytes 10 to 15 set to 0.
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

// ---- ClientStream ----------------------------------------------------------

int64_t ClientStream::Size() { return stream_->ops->GetSize(stream_); }

bool ClientStream::SetSize(int64_t size) {
  stream_->ops->SetSize64(stream_, size);
  return true;
}

int64_t ClientStream::Seek(int64_t offset, SeekOrigin origin) {
  // The SeekOrigin values 0, 1 and 2 are handed to the client as the same numbers.
  return stream_->ops->Seek64(stream_, offset, static_cast<uint16_t>(origin));
}

int32_t ClientStream::Read(void *buffer, int32_t count) {
  return stream_->ops->Read(stream_, buffer, count);
}

int32_t ClientStream::Write(const void *buffer, int32_t count) {
  return stream_->ops->Write(stream_, buffer, count);
}

}  // namespace sondral
