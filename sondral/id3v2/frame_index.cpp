/*
 * Keeps a tag's frames in a vector, where a front offset stands for frames removed from the start
 * and 1-based indexes are shifted by it. Bodies a load left in the file are read through a stored
 * source: At() reads a single frame, while ReadAllSkipped reads all of them at once and then
 * clears the flag that lets ReadSkippedBodies skip its work. Clear() drops the frames together
 * with the source.
 */
#include "frame_index.h"

#include <cstddef>
#include <utility>

#include "range_error.h"

namespace sondral {

TFrameRecord &TFrameIndex::Peek(uint32_t index) {
  if (!IsValidIndex(index)) throw ERangeError();
  // For example, with first_ 3, index 1 is items_[3].
  return items_[first_ + index - 1];
}

const TFrameRecord &TFrameIndex::Peek(uint32_t index) const {
  if (!IsValidIndex(index)) throw ERangeError();
  return items_[first_ + index - 1];
}

TFrameRecord &TFrameIndex::At(uint32_t index) {
  TFrameRecord &frame = Peek(index);
  if (frame.BodyInFile()) sondral::ReadSkippedBodies(source_, std::span<TFrameRecord>(&frame, 1));
  return frame;
}

const TFrameRecord &TFrameIndex::At(uint32_t index) const {
  if (!IsValidIndex(index)) throw ERangeError();
  // items_ is mutable, so the const overload can read the body into the frame as well.
  TFrameRecord &frame = items_[first_ + index - 1];
  if (frame.BodyInFile()) sondral::ReadSkippedBodies(source_, std::span<TFrameRecord>(&frame, 1));
  return frame;
}

void TFrameIndex::SetBodySource(BodySource source) {
  source_ = std::move(source);
  readSkipped_ = &TFrameIndex::ReadAllSkipped;
  mayHoldSkipped_ = true;
}

void TFrameIndex::ReadAllSkipped(const TFrameIndex &index) {
  std::span<TFrameRecord> frames = std::span<TFrameRecord>(index.items_).subspan(index.first_);
  bool skipped = false;
  for (const TFrameRecord &frame : frames) skipped = skipped || frame.BodyInFile();
  if (skipped) sondral::ReadSkippedBodies(index.source_, frames);
  // When ReadSkippedBodies throws, this line is never reached, the flag stays set, and a later
  // call tries again.
  index.mayHoldSkipped_ = false;
}

uint32_t TFrameIndex::Append(TFrameRecord frame) {
  items_.push_back(std::move(frame));
  return Count();
}

bool TFrameIndex::Delete(uint32_t index) {
  if (!IsValidIndex(index)) return false;
  if (index == 1 && Count() > 1) {
    // From the front: the frame's data goes now, its place later.
    items_[first_] = TFrameRecord{};
    ++first_;
    // Example: in a 40-slot vector the dead slots are cut once first_ reaches 20; the 16-slot
    // minimum keeps small lists from erasing on every front delete.
    if (first_ >= 16 && 2 * first_ >= items_.size()) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(first_));
      first_ = 0;
    }
    return true;
  }
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(first_ + index - 1));
  // Deleting the last frame also drops the body source and the skipped flag, through Clear().
  if (Count() == 0) Clear();
  return true;
}

void TFrameIndex::Clear() {
  // Last frame first, as a list that frees from its end would.
  while (!items_.empty()) items_.pop_back();
  first_ = 0;
  source_ = BodySource{};
  mayHoldSkipped_ = false;
}

}  // namespace sondral
