// Per-frame compression and unsynchronisation of Tid3v2tag. Each operation
// builds its result aside and only then changes the frame, so a failure
// leaves the frame exactly as it was.
#include <new>
#include <utility>

#include "id3v2_tag.h"
#include "unsync.h"
#include "zlib_buffer.h"

namespace sondral {
namespace R = FrameDataResult;

namespace {
// The frame's body for a conversion, or null when a body that the load left
// in the file cannot be read any more: the conversion then fails and the
// frame stays as it is.
std::vector<uint8_t> *BodyOf(Tid3v2tag &tag, uint32_t index) {
  try {
    return &tag.Frame(index).Data;
  } catch (const BodyUnavailable &) {
    return nullptr;
  }
}
}  // namespace

int Tid3v2tag::CompressFrameData(uint32_t index, uint8_t levelIndex) {
  TFrameRecord &frame = PeekFrame(index);
  const TFrameFlags &held = frame.DataFlags;
  if (held.HasFormat(FrameFormat::Unsynchronisation)) return R::Unsynchronised;
  if (held.HasFormat(FrameFormat::Encryption)) return R::Encrypted;
  if (held.HasFormat(FrameFormat::Compression)) return R::NothingToDo;
  if (!BodyOf(*this, index)) return R::Failed;

  std::vector<uint8_t> packed;
  try {
    packed = ZCompressBuffer(frame.Data, ZlibLevelOf(levelIndex));
  } catch (const EZlibError &) {
    return R::Failed;
  } catch (const std::bad_alloc &) {
    return R::Failed;
  }
  frame.DataLength = static_cast<uint32_t>(frame.Data.size());
  frame.Data = std::move(packed);
  frame.DataFlags.SetFormat(FrameFormat::Compression, true);
  return R::Done;
}

int Tid3v2tag::DecompressFrameData(uint32_t index, uint64_t ceiling) {
  TFrameRecord &frame = PeekFrame(index);
  const TFrameFlags &held = frame.DataFlags;
  if (held.HasFormat(FrameFormat::Unsynchronisation)) return R::Unsynchronised;
  if (held.HasFormat(FrameFormat::Encryption)) return R::Encrypted;
  if (!held.HasFormat(FrameFormat::Compression)) return R::NothingToDo;
  if (!BodyOf(*this, index)) return R::Failed;

  std::vector<uint8_t> plain;
  try {
    // The recorded length sizes the buffer; one the stored bytes cannot
    // reach is refused like damaged data.
    plain = ZDecompressBuffer(frame.Data, frame.DataLength, ceiling);
  } catch (const EZlibError &) {
    return R::Failed;
  } catch (const std::bad_alloc &) {
    return R::Failed;
  }
  int result = plain.size() == frame.DataLength ? R::Done : R::LengthMismatch;
  frame.DataLength = 0;
  frame.Data = std::move(plain);
  frame.DataFlags.SetFormat(FrameFormat::Compression, false);
  return result;
}

int Tid3v2tag::UnsyncFrameData(uint32_t index) {
  TFrameRecord &frame = PeekFrame(index);
  if (frame.DataFlags.HasFormat(FrameFormat::Unsynchronisation)) return R::NothingToDo;
  if (!BodyOf(*this, index)) return R::Failed;

  uint32_t plainSize = static_cast<uint32_t>(frame.Data.size());
  try {
    UnsyncBytes(frame.Data);  // leaves Data unchanged when it throws
  } catch (const std::bad_alloc &) {
    return R::Failed;
  }
  if (!frame.DataFlags.HasFormat(FrameFormat::Compression) &&
      !frame.DataFlags.HasFormat(FrameFormat::Encryption))
    frame.DataLength = plainSize;
  frame.SyncedSize = plainSize;
  frame.DataFlags.SetFormat(FrameFormat::Unsynchronisation, true);
  return R::Done;
}

int Tid3v2tag::ResyncFrameData(uint32_t index) {
  TFrameRecord &frame = PeekFrame(index);
  if (!frame.DataFlags.HasFormat(FrameFormat::Unsynchronisation)) return R::NothingToDo;
  if (!BodyOf(*this, index)) return R::Failed;
  ResyncBytes(frame.Data);  // only shrinks: cannot fail
  frame.DataFlags.SetFormat(FrameFormat::Unsynchronisation, false);
  return R::Done;
}

}  // namespace sondral
