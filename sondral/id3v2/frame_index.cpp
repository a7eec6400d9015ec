#include "frame_index.h"

#include <utility>

#include "range_error.h"

namespace sondral {

TFrameRecord &TFrameIndex::At(uint32_t index) {
  if (!IsValidIndex(index)) throw ERangeError();
  return items_[index - 1];
}

const TFrameRecord &TFrameIndex::At(uint32_t index) const {
  if (!IsValidIndex(index)) throw ERangeError();
  return items_[index - 1];
}

uint32_t TFrameIndex::Append(TFrameRecord frame) {
  items_.push_back(std::move(frame));
  return Count();
}

bool TFrameIndex::Delete(uint32_t index) {
  if (!IsValidIndex(index)) return false;
  items_.erase(items_.begin() + (index - 1));
  return true;
}

void TFrameIndex::Clear() {
  // Last frame first, as a list that frees from its end would.
  while (!items_.empty()) items_.pop_back();
}

}  // namespace sondral
