// The bounded window through which a load reads a tag body. Whatever the
// size of the tag, the window holds at most 64 KiB; large frame bodies of a
// tag without whole-tag unsynchronisation go straight from the stream into
// the frame's own buffer. For a 2.3 tag with the unsynchronisation flag the
// window removes the inserted zero bytes as the body streams through,
// treating the body as one sequence across refills.
#ifndef SONDRAL_ID3V2_ID3V2_READ_WINDOW_H
#define SONDRAL_ID3V2_ID3V2_READ_WINDOW_H

#include <cstdint>
#include <memory>

#include "io/tag_stream.h"

namespace sondral {

// A failure of the stream under a load, carrying the load error code
// (high byte of the result word).
struct StreamFailure {
  uint8_t code;
};
constexpr uint8_t kLoadReadError = 0x03;
constexpr uint8_t kLoadInOutError = 0x05;

class ReadWindow {
 public:
  static constexpr uint32_t kCapacity = 65536;
  static constexpr uint32_t kBlockSize = 16384;
  static constexpr uint32_t kHeaderSize = 10;  // the tag header a prefetch starts with

  // The first bytes of a tag, read ahead in one call before the header is
  // known: the 10 header bytes, then whatever of the body (or beyond it)
  // came with them. The buffer becomes the window's.
  struct TagStart {
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t capacity = 0;  // at least the header; at most kCapacity + header
    uint32_t wanted = 0;    // bytes asked for: the block, or the bytes left
    uint32_t loaded = 0;    // bytes read into it, header included
    bool Complete() const { return loaded == wanted; }
  };
  // Reads the prefetch at the stream's position in one read: as many bytes
  // as the block and the bytes left allow. A stream that stops short leaves
  // it incomplete, which is a read error.
  static TagStart ReadAhead(TagStream &stream, uint64_t bytesLeft);

  // The stream stands where the prefetch ended; bodySize bytes belong to the
  // body, which starts after the prefetch's header (a complete one: the
  // caller checks). Throws StreamFailure when the stream reads short.
  ReadWindow(TagStream &stream, uint32_t bodySize, bool removeUnsync, TagStart start);

  // Body bytes not yet handed out: those still in the stream plus those in
  // the window. With unsynchronisation removal this is an upper bound.
  uint64_t BytesLeft() const { return unloaded_ + (rawEnd_ - readPos_); }
  // Body bytes taken from the stream so far.
  uint32_t BytesLoaded() const { return bodySize_ - unloaded_; }

  // Loads more of the body when fewer than count bytes are ready, so that
  // BytesLeft() is exact once the body's end is in the window.
  void Prefetch(uint32_t count) {
    if (availEnd_ - readPos_ < count && unloaded_ > 0) Refill();
  }

  // Copies the next count body bytes to out. False when the body ends
  // first (out then holds the bytes there were). Throws StreamFailure.
  bool Read(uint8_t *out, uint32_t count);

  // Without unsynchronisation removal only, where the window's bytes are
  // the stream's: the offset in the body of the next byte Read() hands out,
  // and passing over count bytes (at most BytesLeft()) without reading
  // those not yet loaded: the stream seeks past them, and the next refill
  // loads one block only, as what follows a large frame is mostly small
  // frames or padding. Throws StreamFailure.
  uint64_t BodyOffset() const { return uint64_t{bodySize_ - unloaded_} - (availEnd_ - readPos_); }
  void Skip(uint32_t count);

 private:
  // Loads up to limit bytes into the window, counting those still in it.
  void Refill(uint32_t limit = kCapacity);
  // Removes the inserted zeros from [availEnd_, rawEnd_) in place. A zero
  // after 0xFF whose fate hangs on a byte not yet loaded stays undecided at
  // the end, outside the available bytes.
  void RemoveUnsync();

  TagStream &stream_;
  std::unique_ptr<uint8_t[]> buffer_;
  uint32_t capacity_;
  uint32_t bodySize_;
  uint32_t unloaded_;    // body bytes still in the stream
  uint32_t readPos_ = 0;   // next byte to hand out
  uint32_t availEnd_ = 0;  // end of the bytes ready to hand out
  uint32_t rawEnd_ = 0;    // end of the loaded bytes (availEnd_ + undecided)
  bool removeUnsync_;
  uint32_t nextRefillLimit_ = kCapacity;
  uint8_t previousRaw_ = 0;  // the body byte before the first undecided one
};

}  // namespace sondral

#endif
