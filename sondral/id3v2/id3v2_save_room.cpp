#include "id3v2_save_room.h"

#include <algorithm>
#include <memory>

namespace sondral {

namespace {

void CopyPiece(TagStream &stream, uint8_t *piece, uint64_t from, uint64_t to, uint32_t count) {
  CheckedSeek(stream, from);
  CheckedRead(stream, piece, count);
  CheckedSeek(stream, to);
  CheckedWrite(stream, piece, count);
}

}  // namespace

uint64_t OldTagSize(TagStream &stream, uint64_t start, uint64_t streamSize) {
  if (streamSize < start || streamSize - start < 10) return 0;
  uint8_t h[10];
  CheckedSeek(stream, start);
  CheckedRead(stream, h, sizeof h);
  if (h[0] != 'I' || h[1] != 'D' || h[2] != '3' || h[3] == 0xFF || h[4] == 0xFF) return 0;
  if ((h[6] | h[7] | h[8] | h[9]) & 0x80) return 0;
  uint64_t size = 10 + ((uint64_t{h[6]} << 21) | (uint64_t{h[7]} << 14) | (uint64_t{h[8]} << 7) | h[9]);
  if (h[3] == 4 && (h[5] & 0x10)) size += 10;  // the footer belongs to the tag
  return std::min(size, streamSize - start);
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
  if (plan.newSize < plan.oldSize) {
    MoveBytes(stream, oldEnd, plan.start + plan.newSize, audio, meter);
    return;
  }
  uint64_t growth = plan.newSize - plan.oldSize;
  uint64_t newEnd = plan.start + plan.newSize;
  // When the tag grows past the end of the audio, placeholder bytes lengthen
  // the stream up to where the audio will begin; the tag overwrites them.
  uint64_t placeholder = newEnd > plan.size ? newEnd - plan.size : 0;
  if (placeholder > 0) {
    TagWriter zeros(stream, meter);
    CheckedSeek(stream, plan.size);
    zeros.PutZeros(placeholder);
    zeros.Flush();
  }
  // The last bytes are appended past the end first; only then is the rest
  // moved back over itself, so a stream that cannot grow fails before any
  // audio byte has been overwritten.
  uint64_t appended = growth - placeholder;
  MoveBytes(stream, plan.size - appended, plan.size + placeholder, appended, meter);
  MoveBytes(stream, oldEnd, oldEnd + growth, audio - appended, meter);
}

void CutToNewEnd(TagStream &stream, const RoomPlan &plan) {
  if (plan.newSize < plan.oldSize) CheckedSetSize(stream, plan.NewStreamSize());
}

}  // namespace sondral
