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
// 1. Where some of the old tag stays in front of the place where blocks go
//    in or out (a tag that does not start on a block boundary), its header
//    would announce a tag that the shift tears apart; and removing blocks
//    at the tag's start brings other bytes of the old tag to that start,
//    which may by chance look like a header. In these cases the old header,
//    and the bytes that will slide onto the start, are overwritten with
//    zeros and synced to the disk before the shift. They all lie inside the
//    old tag, which the new tag overwrites completely, so the file still
//    ends byte for byte as a copying move leaves it.
//    Inserting blocks at the tag's own start (the usual case: a tag at
//    offset 0) needs nothing of this: the start then holds new zero bytes,
//    and the old tag, header and all, lies intact right before the audio.
// 2. The shift.
// 3. Where the tag does not start on a block boundary, the new header is
//    written into a block that the shift did not move; the shift is synced
//    to the disk first, so the header cannot get there before it. Otherwise
//    the header goes either into blocks that the insertion has just made,
//    which the file system maps on the disk only after the shift, or, after
//    a removal, into the block that held the old tag from exactly the new
//    tag's size before the audio: seen in either state of the disk, a
//    header there ends where the audio begins.
// 4. The new tag is written as after a copying move.
#include "id3v2_save_shift.h"

#include <algorithm>

#include "id3v2_tag_header.h"

namespace sondral {

namespace {

void WriteZeros(FileStream &file, uint64_t from, uint64_t to) {
  const uint8_t zeros[kId3v2HeaderSize] = {};
  while (from < to) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(sizeof zeros, to - from));
    if (!file.WriteAt(from, zeros, n)) throw StreamFault(StreamFault::Kind::Write);
    from += n;
  }
}

void Sync(FileStream &file) {
  if (!file.SyncData()) throw StreamFault(StreamFault::Kind::InputOutput);
}

}  // namespace

bool ShiftAudioByBlocks(TagStream &stream, const RoomPlan &plan) {
  if (stream.StreamKind() != TagStream::Kind::File) return false;
  const uint64_t oldEnd = plan.start + plan.oldSize;
  if (oldEnd >= plan.size || plan.newSize == plan.oldSize) return false;
  auto &file = static_cast<FileStream &>(stream);
  const uint64_t block = file.BlockSize();
  if (block == 0) return false;

  const bool grow = plan.newSize > plan.oldSize;
  const uint64_t distance = grow ? plan.newSize - plan.oldSize : plan.oldSize - plan.newSize;
  const uint64_t at = (plan.start + block - 1) / block * block;
  // Every byte in front of the audio that the shift moves or removes must
  // belong to the old tag.
  if (distance % block != 0 || at + (grow ? 0 : distance) > oldEnd) return false;

  // The new header's place once the blocks have moved; a removal of the
  // whole tag has none. Bytes that a removal slides onto it come from
  // `distance` further on, still inside the old tag (the new tag is at
  // least as long as this place).
  const uint64_t headerEnd = plan.start + std::min<uint64_t>(kId3v2HeaderSize, plan.newSize);
  const bool slides = !grow && at < headerEnd;
  const bool inFront = at > plan.start;
  if (inFront || slides) {
    WriteZeros(file, plan.start, plan.start + kId3v2HeaderSize);
    if (slides) WriteZeros(file, at + distance, headerEnd + distance);
    Sync(file);
  }

  const FileStream::BlockShift shift = grow ? file.InsertBlocks(at, distance) : file.RemoveBlocks(at, distance);
  if (shift == FileStream::BlockShift::Refused) return false;
  if (shift == FileStream::BlockShift::Failed) throw StreamFault(StreamFault::Kind::InputOutput);
  if (inFront) Sync(file);
  return true;
}

}  // namespace sondral
