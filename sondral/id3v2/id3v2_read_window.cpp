#include "id3v2_read_window.h"

#include <algorithm>
#include <cstring>

namespace sondral {

ReadWindow::TagStart ReadWindow::ReadAhead(TagStream &stream, uint64_t bytesLeft) {
  TagStart prefetch;
  // Header and first block in one read. The buffer is sized by what the
  // stream really holds, never by what a tag declares.
  prefetch.capacity = static_cast<uint32_t>(std::min<uint64_t>(bytesLeft, kHeaderSize + kCapacity));
  prefetch.buffer = std::make_unique_for_overwrite<uint8_t[]>(std::max<uint32_t>(prefetch.capacity, 1));
  prefetch.wanted = std::min<uint32_t>(prefetch.capacity, kHeaderSize + kBlockSize);
  // One read, like every other: a stream that gives fewer bytes than asked
  // has failed, wherever in the tag that happens.
  const int32_t n = stream.Read(prefetch.buffer.get(), static_cast<int32_t>(prefetch.wanted));
  if (n > 0 && static_cast<uint32_t>(n) <= prefetch.wanted) prefetch.loaded = static_cast<uint32_t>(n);
  return prefetch;
}

ReadWindow::ReadWindow(TagStream &stream, uint32_t bodySize, bool removeUnsync, TagStart prefetch)
    : stream_(stream),
      buffer_(std::move(prefetch.buffer)),
      capacity_(prefetch.capacity),
      bodySize_(bodySize),
      unloaded_(bodySize),
      removeUnsync_(removeUnsync) {
  // The body begins after the header; bytes read beyond the body's end are
  // not the tag's and are never handed out.
  const uint32_t bodyBytes = std::min(prefetch.loaded - kHeaderSize, bodySize);
  readPos_ = availEnd_ = kHeaderSize;
  rawEnd_ = kHeaderSize + bodyBytes;
  unloaded_ -= bodyBytes;
  if (removeUnsync_) {
    RemoveUnsync();
    // Whole-tag unsynchronisation is undone in place, a full window at a time.
    if (unloaded_ > 0) Refill();
  } else {
    availEnd_ = rawEnd_;
  }
}

void ReadWindow::Refill(uint32_t limit) {
  limit = std::min(limit, nextRefillLimit_);
  nextRefillLimit_ = kCapacity;
  uint32_t kept = rawEnd_ - readPos_;
  if (readPos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + readPos_, kept);
    availEnd_ -= readPos_;
    rawEnd_ = kept;
    readPos_ = 0;
  }
  uint32_t room = std::min({capacity_ - kept, limit - std::min(limit, kept), unloaded_});
  // Loaded block by block, as the file system likes it.
  uint32_t loaded = 0;
  while (loaded < room) {
    uint32_t piece = std::min(room - loaded, kBlockSize * 4);
    if (!stream_.ReadExactly(buffer_.get() + rawEnd_ + loaded, piece))
      throw StreamFailure{kLoadReadError};
    loaded += piece;
  }
  unloaded_ -= room;
  rawEnd_ += room;
  if (removeUnsync_)
    RemoveUnsync();
  else
    availEnd_ = rawEnd_;
}

void ReadWindow::RemoveUnsync() {
  uint8_t *b = buffer_.get();
  uint32_t in = availEnd_, out = availEnd_;
  const bool atEnd = unloaded_ == 0;
  while (in < rawEnd_) {
    // Copy the run up to and including the next 0xFF as it is.
    const void *ff = previousRaw_ == 0xFF ? b + in : std::memchr(b + in, 0xFF, rawEnd_ - in);
    uint32_t runEnd = ff ? static_cast<uint32_t>(static_cast<const uint8_t *>(ff) - b) : rawEnd_;
    if (previousRaw_ != 0xFF) {
      uint32_t run = runEnd == rawEnd_ ? runEnd - in : runEnd + 1 - in;
      if (out != in) std::memmove(b + out, b + in, run);
      out += run;
      in += run;
      previousRaw_ = b[out - 1];
      if (in >= rawEnd_) break;
    }
    // previousRaw_ is 0xFF and b[in] is the byte after it.
    uint8_t current = b[in];
    if (current != 0x00) {
      b[out++] = current;
      previousRaw_ = current;
      ++in;
      continue;
    }
    if (in + 1 >= rawEnd_) {
      if (!atEnd) break;  // undecided until the next byte is loaded
      b[out++] = current;  // a zero that ends the body stays
      previousRaw_ = current;
      ++in;
      continue;
    }
    uint8_t next = b[in + 1];
    previousRaw_ = current;
    ++in;
    if (next != 0x00 && next < 0xE0) b[out++] = current;
  }
  uint32_t undecided = rawEnd_ - in;
  if (undecided > 0 && out != in) std::memmove(b + out, b + in, undecided);
  availEnd_ = out;
  rawEnd_ = out + undecided;
}

void ReadWindow::Skip(uint32_t count) {
  const uint32_t inWindow = std::min(count, availEnd_ - readPos_);
  readPos_ += inWindow;
  count -= inWindow;
  if (count == 0) return;
  // The window is empty and the stream stands at its end, before the
  // bytes to pass over.
  if (count > unloaded_) throw StreamFailure{kLoadReadError};
  readPos_ = availEnd_ = rawEnd_ = 0;
  if (stream_.Seek(count, SeekOrigin::Current) < 0) throw StreamFailure{kLoadInOutError};
  unloaded_ -= count;
  nextRefillLimit_ = kBlockSize;
}

bool ReadWindow::Read(uint8_t *out, uint32_t count) {
  while (count > 0) {
    uint32_t available = availEnd_ - readPos_;
    if (available == 0) {
      if (unloaded_ == 0) return false;
      if (!removeUnsync_ && count >= kBlockSize) {
        // A large frame body: straight into its buffer, no copy through here.
        uint32_t direct = std::min(count, unloaded_);
        // A small rest of the body after it (more frames, padding) comes
        // along in the same read, into the empty window.
        uint32_t rest = unloaded_ - direct;
        if (rest > kBlockSize) rest = 0;
        readPos_ = availEnd_ = rawEnd_ = 0;
        if (!stream_.ReadExactlyInTwo(out, direct, buffer_.get(), rest)) throw StreamFailure{kLoadReadError};
        unloaded_ -= direct + rest;
        availEnd_ = rawEnd_ = rest;
        out += direct;
        count -= direct;
        continue;
      }
      Refill();
      continue;
    }
    uint32_t piece = std::min(available, count);
    std::memcpy(out, buffer_.get() + readPos_, piece);
    readPos_ += piece;
    out += piece;
    count -= piece;
  }
  return true;
}

}  // namespace sondral
