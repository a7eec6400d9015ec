#include "id3v2_save_room.h"

#include <algorithm>
#include <memory>

#include "id3v2_save_shift.h"
#include "id3v2_tag_header.h"

namespace sondral {

namespace {

void CopyPiece(TagStream &stream, uint8_t *piece, uint64_t from, uint64_t to, uint32_t count) {
  if (stream.StreamKind() == TagStream::Kind::File) {
    // One system call per piece where the system copies inside the file,
    // else two instead of four: a 100 MB move is thousands of pieces, and
    // each call costs.
    auto &file = static_cast<FileStream &>(stream);
    if (file.CopyWithin(from, to, count)) return;
    if (!file.ReadAt(from, piece, count)) throw StreamFault(StreamFault::Kind::Read);
    if (!file.WriteAt(to, piece, count)) throw StreamFault(StreamFault::Kind::Write);
    return;
  }
  CheckedSeek(stream, from);
  CheckedRead(stream, piece, count);
  CheckedSeek(stream, to);
  CheckedWrite(stream, piece, count);
}

// A file of ours gets the blocks of its new length before the first byte is
// appended: a full disk then shows before anything was written.
void ReserveGrowth(TagStream &stream, uint64_t size, uint64_t growth) {
  if (stream.StreamKind() != TagStream::Kind::File) return;
  switch (static_cast<FileStream &>(stream).Allocate(size, growth)) {
    case FileStream::Allocation::Done:
    case FileStream::Allocation::Unsupported:
      return;
    case FileStream::Allocation::NoSpace:
      throw StreamFault(StreamFault::Kind::Write);
    case FileStream::Allocation::Failed:
      break;
  }
  throw StreamFault(StreamFault::Kind::InputOutput);
}

}  // namespace

OldTag FindOldTag(TagStream &stream, uint64_t start, uint64_t streamSize) {
  if (streamSize < start || streamSize - start < kId3v2HeaderSize) return {};
  uint8_t bytes[kId3v2HeaderSize];
  CheckedSeek(stream, start);
  CheckedRead(stream, bytes, sizeof bytes);
  Id3v2Header header;
  if (!ParseId3v2Header(bytes, header)) return {};
  // The footer belongs to the tag.
  if (header.TotalSize() > streamSize - start) return OldTag{0, true};
  return OldTag{header.TotalSize(), false};
}

uint64_t RoomPlan::BytesToMove() const {
  if (start + oldSize >= size || newSize == oldSize) return 0;
  return Following();
}

void MoveBytes(TagStream &stream, uint64_t from, uint64_t to, uint64_t count, ProgressMeter &meter) {
  if (count == 0 || from == to) return;
  auto piece = std::make_unique<uint8_t[]>(kMovePieceSize);
  if (to < from || to >= from + count) {
    // Towards the front, or into bytes that are not being read: first piece first.
    for (uint64_t done = 0; done < count;) {
      uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kMovePieceSize, count - done));
      CopyPiece(stream, piece.get(), from + done, to + done, n);
      done += n;
      meter.Advance(n);
    }
  } else {
    // Towards the end over bytes still to be read: last piece first.
    for (uint64_t left = count; left > 0;) {
      uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kMovePieceSize, left));
      left -= n;
      CopyPiece(stream, piece.get(), from + left, to + left, n);
      meter.Advance(n);
    }
  }
}

void MakeRoom(TagStream &stream, const RoomPlan &plan, ProgressMeter &meter) {
  uint64_t oldEnd = plan.start + plan.oldSize;
  if (oldEnd >= plan.size || plan.newSize == plan.oldSize) return;
  uint64_t audio = plan.Following();
  if (ShiftAudioByBlocks(stream, plan)) {
    meter.Advance(audio);  // the whole move at once: nothing was copied
    return;
  }
  if (plan.newSize < plan.oldSize) {
    MoveBytes(stream, oldEnd, plan.start + plan.newSize, audio, meter);
    return;
  }
  uint64_t growth = plan.newSize - plan.oldSize;
  uint64_t newEnd = plan.start + plan.newSize;
  // When the tag grows past the end of the audio, placeholder bytes lengthen
  // the stream up to where the audio will begin; the tag overwrites them.
  uint64_t placeholder = newEnd > plan.size ? newEnd - plan.size : 0;
  // The last bytes are appended past the end first; only then is the rest
  // moved back over itself, so a stream that cannot grow fails before any
  // audio byte has been overwritten, and is cut back to its old length: it
  // is then exactly as it was.
  uint64_t appended = growth - placeholder;
  try {
    ReserveGrowth(stream, plan.size, growth);
    if (placeholder > 0) {
      TagWriter zeros(stream, meter);
      CheckedSeek(stream, plan.size);
      zeros.PutZeros(placeholder);
      zeros.Flush();
    }
    MoveBytes(stream, plan.size - appended, plan.size + placeholder, appended, meter);
  } catch (const StreamFault &) {
    stream.SetSize(static_cast<int64_t>(plan.size));
    throw;
  }
  MoveBytes(stream, oldEnd, oldEnd + growth, audio - appended, meter);
}

void CutToNewEnd(TagStream &stream, const RoomPlan &plan) {
  if (plan.newSize < plan.oldSize) CheckedSetSize(stream, plan.NewStreamSize());
}

}  // namespace sondral
