// What the setters of text, comment and link frames do to the frame they
// write: drop its old data and hold the new content plain.
#ifndef SONDRAL_ID3V2_CONTENT_FRAMES_H
#define SONDRAL_ID3V2_CONTENT_FRAMES_H

#include <cstdint>
#include <utility>
#include <vector>

#include "id3v2/frame_record.h"

namespace sondral::content {

// The format byte of DataFlags is cleared; WriteFlags stay, so the next save
// brings the frame into the state they ask for.
inline void ReplaceFrameContent(TFrameRecord &frame, std::vector<uint8_t> bytes) {
  frame.DataFlags.Format = 0;
  frame.Data = std::move(bytes);
  frame.InFile = {};  // a body still in the file is not wanted any more
}

}  // namespace sondral::content

#endif
