// Test access to a frame's bytes behind a handle. The 18 handle and frame
// list exports have no way to put bytes into a frame, so the tests reach the
// tag object directly; the object is the library's own TagHandle, built by
// the same compiler with the same flags.
#ifndef SONDRAL_EXPORTS_TESTS_FRAME_DATA_ACCESS_H
#define SONDRAL_EXPORTS_TESTS_FRAME_DATA_ACCESS_H

#include <cstdint>
#include <vector>

#include "id3v2/id3v2_tag.h"
#include "sondral.h"
#include "tag_handle.h"

namespace sondral::test {

// The bytes of the frame at a 1-based index (which must exist).
inline std::vector<uint8_t> &FrameBytes(SondralHandle handle, int32_t index) {
  auto *object = static_cast<TagHandle<Tid3v2tag> *>(handle);
  return object->tag.Frames.Items()[static_cast<size_t>(index - 1)].Data;
}

}  // namespace sondral::test

#endif
