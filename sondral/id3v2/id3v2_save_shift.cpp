// Where the blocks go in or out, and in what order the file is touched.
//
// A crash or power cut can stop a save between the shift and the end of the
// tag write. The disk then holds the file as it was before the shift, or as
// it was after it with some of the new tag written. The audio is whole in
// both: the shift changes the block map only, and the blocks that move are
// chosen inside the old tag, at the first block boundary at or after the
// tag's start, so no audio byte is written or cut. What must not happen is
// that the bytes at the tag's start read as a tag header whose size does not
// end where the audio begins. Hence the order:
//
// 0. The shift is asked for only where the file system takes it (asked
//    without touching the file), so nothing below is zeroed or synced for
//    a shift that would be refused.
// 1. Where some of the old tag stays in front of the place where blocks go
//    in or out (a tag that does not start on a block boundary), its header
//    would announce a tag that the shift tears apart; and removing blocks
//    at the tag's start brings other bytes of the old tag to that start,
//    which may by chance look like a header. In these cases the file from
//    the shift on is first written out while the old tag is still whole
//    (the file system would write it out inside the shift anyway); then
//    the old header, and the bytes that will slide onto the start, are
//    overwritten with zeros, and only those bytes are synced to the disk
//    (with the metadata only where their blocks are not yet settled on the
//    disk), so the time in which the file has no header is short. They all lie inside the
//    old tag, which the new tag overwrites completely, so the file still
//    ends byte for byte as a copying move leaves it.
//    Inserting blocks at the tag's own start (the usual case: a tag at
//    offset 0) needs nothing of this: the start then holds new zero bytes,
//    and the old tag, header and all, lies intact right before the audio.
// 2. The shift. Where the system fails before it has begun (the size is
//    unchanged), the zeroed bytes are put back: the file is as it was.
// 3. Where the tag does not start on a block boundary, the shift is synced
//    to the disk before anything is written into the block in front of it.
// 4. The caller (id3v2_file_rewrite.h) writes the new tag behind its
//    header, syncs it, and writes the header last; a failure there takes
//    the shift back out (UndoBlockShift) and writes the old tag back.
#include "id3v2_save_shift.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "id3v2_tag_header.h"

namespace sondral {

namespace {

// Bytes overwritten with zeros before a shift, kept to be put back when the
// shift has to be undone.
struct ZeroedBytes {
  uint64_t from = 0;
  std::vector<uint8_t> old;
};

void WriteZeros(FileStream &file, uint64_t from, uint64_t to) {
  const uint8_t zeros[kId3v2HeaderSize] = {};
  while (from < to) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(sizeof zeros, to - from));
    if (!file.WriteAt(from, zeros, n)) throw StreamFault(StreamFault::Kind::Write);
    from += n;
  }
}

void PutBack(FileStream &file, const std::vector<ZeroedBytes> &zeroed) {
  for (const ZeroedBytes &range : zeroed)
    if (!file.WriteAt(range.from, range.old.data(), static_cast<uint32_t>(range.old.size())))
      throw StreamFault(StreamFault::Kind::Write);
}

// Zeroes the ranges and syncs exactly them to the disk. A failure part way
// puts back what was zeroed before it throws.
std::vector<ZeroedBytes> ZeroAndSync(FileStream &file, uint64_t shiftAt,
                                     std::initializer_list<std::pair<uint64_t, uint64_t>> ranges) {
  if (!file.SyncRange(shiftAt, 0, false)) throw StreamFault(StreamFault::Kind::InputOutput);
  std::vector<ZeroedBytes> zeroed;
  bool metadata = false;
  for (const auto &[from, to] : ranges) {
    ZeroedBytes range{from, std::vector<uint8_t>(to - from)};
    if (!file.ReadAt(from, range.old.data(), static_cast<uint32_t>(range.old.size())))
      throw StreamFault(StreamFault::Kind::Read);
    metadata = metadata || !file.RangeIsWrittenOnDisk(from, to - from);
    zeroed.push_back(std::move(range));
  }
  try {
    for (const auto &[from, to] : ranges) WriteZeros(file, from, to);
    for (const auto &[from, to] : ranges) {
      if (!file.SyncRange(from, to - from, metadata)) throw StreamFault(StreamFault::Kind::InputOutput);
      if (metadata) break;  // the whole file went to the disk
    }
  } catch (const StreamFault &) {
    PutBack(file, zeroed);
    throw;
  }
  return zeroed;
}

struct ShiftGeometry {
  bool grow;
  uint64_t distance;
  uint64_t at;  // where the blocks go in or out
};

ShiftGeometry GeometryOf(const RoomPlan &plan, uint64_t block) {
  const bool grow = plan.newSize > plan.oldSize;
  return {grow, grow ? plan.newSize - plan.oldSize : plan.oldSize - plan.newSize,
          (plan.start + block - 1) / block * block};
}

StreamFault::Kind FaultOf(FileStream::BlockShift shift) {
  return shift == FileStream::BlockShift::NoSpace ? StreamFault::Kind::Write : StreamFault::Kind::InputOutput;
}

}  // namespace

uint64_t BlockShiftSize(TagStream &stream, const RoomPlan &plan) {
  if (stream.StreamKind() != TagStream::Kind::File) return 0;
  const uint64_t oldEnd = plan.start + plan.oldSize;
  if (oldEnd >= plan.size || plan.newSize == plan.oldSize) return 0;
  auto &file = static_cast<FileStream &>(stream);
  const uint64_t block = file.BlockSize();
  if (block == 0) return 0;
  const auto [grow, distance, at] = GeometryOf(plan, block);
  // Every byte in front of the audio that the shift moves or removes must
  // belong to the old tag.
  if (distance % block != 0 || at + (grow ? 0 : distance) > oldEnd) return 0;
  return file.CanShiftBlocks(grow) ? block : 0;
}

bool ShiftAudioByBlocks(TagStream &stream, const RoomPlan &plan) {
  const uint64_t block = BlockShiftSize(stream, plan);
  if (block == 0) return false;
  auto &file = static_cast<FileStream &>(stream);
  const auto [grow, distance, at] = GeometryOf(plan, block);

  // The new header's place once the blocks have moved; a removal of the
  // whole tag has none. Bytes that a removal slides onto it come from
  // `distance` further on, still inside the old tag (the new tag is at
  // least as long as this place).
  const uint64_t headerEnd = plan.start + std::min<uint64_t>(kId3v2HeaderSize, plan.newSize);
  const bool slides = !grow && at < headerEnd;
  const bool inFront = at > plan.start;
  std::vector<ZeroedBytes> zeroed;
  if (slides)
    zeroed = ZeroAndSync(file, at, {{plan.start, plan.start + kId3v2HeaderSize},
                                    {at + distance, headerEnd + distance}});
  else if (inFront)
    zeroed = ZeroAndSync(file, at, {{plan.start, plan.start + kId3v2HeaderSize}});

  const FileStream::BlockShift shift = grow ? file.InsertBlocks(at, distance) : file.RemoveBlocks(at, distance);
  if (shift == FileStream::BlockShift::Refused) {
    PutBack(file, zeroed);
    return false;
  }
  if (shift != FileStream::BlockShift::Done) {
    // A shift that failed before it began leaves the size as it was: the
    // file is then put back as it was. Otherwise nothing may be written.
    const int64_t size = file.Size();
    if (size >= 0 && static_cast<uint64_t>(size) == plan.size) PutBack(file, zeroed);
    throw StreamFault(FaultOf(shift));
  }
  if (inFront && !file.SyncData()) {
    if (UndoBlockShift(file, plan, block)) PutBack(file, zeroed);
    throw StreamFault(StreamFault::Kind::InputOutput);
  }
  return true;
}

bool UndoBlockShift(FileStream &file, const RoomPlan &plan, uint64_t block) {
  const auto [grow, distance, at] = GeometryOf(plan, block);
  const FileStream::BlockShift undone = grow ? file.RemoveBlocks(at, distance) : file.InsertBlocks(at, distance);
  return undone == FileStream::BlockShift::Done;
}

}  // namespace sondral
