// The frame list of a tag: frames in the order they were added (the order of
// the file after a load). Callers address frames 1-based; an index of 0 or
// above Count() raises ERangeError.
#ifndef SONDRAL_ID3V2_FRAME_INDEX_H
#define SONDRAL_ID3V2_FRAME_INDEX_H

#include <cstdint>
#include <span>
#include <vector>

#include "frame_record.h"

namespace sondral {

class TFrameIndex {
 public:
  uint32_t Count() const { return static_cast<uint32_t>(items_.size()); }
  bool IsValidIndex(uint32_t index) const { return index >= 1 && index <= Count(); }

  // The frame at a 1-based index.
  TFrameRecord &At(uint32_t index);
  const TFrameRecord &At(uint32_t index) const;

  // All frames, 0-based, for walking the list in order.
  std::span<TFrameRecord> Items() { return items_; }
  std::span<const TFrameRecord> Items() const { return items_; }

  // Appends a frame and returns its index (the new Count()).
  uint32_t Append(TFrameRecord frame);
  // Removes the frame at a 1-based index, moving the later ones down; false
  // for an index out of range.
  bool Delete(uint32_t index);
  void Clear();

 private:
  std::vector<TFrameRecord> items_;
};

}  // namespace sondral

#endif
