// The frame list of a tag: frames in the order they were added (the order of
// the file after a load). Callers address frames 1-based; an index of 0 or
// above Count() raises ERangeError.
//
// Bodies that a file load left in the file (skipped_bodies.h) come in when a
// frame is reached through At() or Items(), so whatever reads Data finds it
// there; those two throw BodyUnavailable when the file no longer holds them.
// Peek() and PeekItems() never read: they serve what needs only a frame's
// ID, flags and extra fields, and show Data empty while BodyInFile().
#ifndef SONDRAL_ID3V2_FRAME_INDEX_H
#define SONDRAL_ID3V2_FRAME_INDEX_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "frame_record.h"
#include "skipped_bodies.h"

namespace sondral {

class TFrameIndex {
 public:
  uint32_t Count() const { return static_cast<uint32_t>(items_.size() - first_); }
  bool IsValidIndex(uint32_t index) const { return index >= 1 && index <= Count(); }

  // The frame at a 1-based index, its body read.
  TFrameRecord &At(uint32_t index);
  const TFrameRecord &At(uint32_t index) const;
  // The frame at a 1-based index as listed, its body perhaps still in the file.
  TFrameRecord &Peek(uint32_t index);
  const TFrameRecord &Peek(uint32_t index) const;

  // All frames, 0-based, for walking the list in order, every body read.
  std::span<TFrameRecord> Items() {
    ReadSkippedBodies();
    return std::span<TFrameRecord>(items_).subspan(first_);
  }
  std::span<const TFrameRecord> Items() const {
    ReadSkippedBodies();
    return std::span<const TFrameRecord>(items_).subspan(first_);
  }
  // All frames as listed, for walks over IDs and flags.
  std::span<TFrameRecord> PeekItems() { return std::span<TFrameRecord>(items_).subspan(first_); }
  std::span<const TFrameRecord> PeekItems() const { return std::span<const TFrameRecord>(items_).subspan(first_); }

  // Where the frames appended from now on until the next Clear() have left
  // their skipped bodies (set by a file load).
  void SetBodySource(BodySource source);
  // Reads every body still in the file, opening it once. Throws
  // BodyUnavailable, keeping what it could not read in the file.
  void ReadSkippedBodies() const {
    if (mayHoldSkipped_) readSkipped_(*this);
  }

  // Appends a frame and returns its index (the new Count()).
  uint32_t Append(TFrameRecord frame);
  // Removes the frame at a 1-based index, moving the later ones down; false
  // for an index out of range. Removing the first or the last frame takes
  // constant time (amortised), so a list emptied from either end, frame by
  // frame, costs time in proportion to its length.
  bool Delete(uint32_t index);
  // Removes every frame for which drop(frame) is true, keeping the order of
  // the others, in one pass over the list. Returns the number removed.
  template <class Predicate>
  uint32_t DeleteIf(Predicate drop);
  void Clear();

 private:
  // Frames before first_ have been removed from the front and are empty;
  // they are cut off once they make up half the vector.
  // Reading a skipped body changes no frame as the tag's users see it, so
  // the const accessors read too.
  mutable std::vector<TFrameRecord> items_;
  size_t first_ = 0;
  BodySource source_;
  // Set with the source; cleared once no frame waits for its body.
  mutable bool mayHoldSkipped_ = false;
  // The reader behind ReadSkippedBodies(), set with the source: reached
  // through this pointer, it links into code that inlines Items() outside
  // the library (tests that look into a handle's tag) as well.
  void (*readSkipped_)(const TFrameIndex &) = nullptr;
  static void ReadAllSkipped(const TFrameIndex &index);
};

template <class Predicate>
uint32_t TFrameIndex::DeleteIf(Predicate drop) {
  auto begin = items_.begin() + static_cast<std::ptrdiff_t>(first_);
  auto kept = std::stable_partition(begin, items_.end(), [&](const TFrameRecord &frame) { return !drop(frame); });
  const uint32_t removed = static_cast<uint32_t>(items_.end() - kept);
  items_.erase(kept, items_.end());
  return removed;
}

}  // namespace sondral

#endif
