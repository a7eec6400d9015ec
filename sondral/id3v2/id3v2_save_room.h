// Moving the bytes that follow a tag (the audio) inside their own file or
// stream, so that a tag can grow, shrink or go away without a temporary file.
// Bytes move in pieces of at most 16 KiB, always in the order that reads
// every byte before anything is written over it; memory use does not depend
// on the size of the file.
#ifndef SONDRAL_ID3V2_ID3V2_SAVE_ROOM_H
#define SONDRAL_ID3V2_ID3V2_SAVE_ROOM_H

#include <cstdint>

#include "id3v2_save_io.h"

namespace sondral {

struct RoomPlan {
  uint64_t start;    // first byte of the tag
  uint64_t size;     // size of the file or stream before the save
  uint64_t oldSize;  // bytes of the old tag (0 when there is none), start + oldSize <= size
  uint64_t newSize;  // bytes of the new tag

  uint64_t Following() const { return size - start - oldSize; }
  // Bytes that moving the audio copies.
  uint64_t BytesToMove() const;
  // Size of the file or stream once the new tag is in place.
  uint64_t NewStreamSize() const { return size - oldSize + newSize; }
};

// Moves the audio so that it begins at start + newSize. When the tag grows the
// stream is lengthened here; when it shrinks, the bytes past the new end are
// left for CutToNewEnd, which runs after the new tag has been written. A file
// whose file system can shift whole blocks has them shifted instead
// (id3v2_save_shift.h), with the same result.
void MakeRoom(TagStream &stream, const RoomPlan &plan, ProgressMeter &meter);
void CutToNewEnd(TagStream &stream, const RoomPlan &plan);

// The tag already at start: none unless at least 10 bytes follow it and
// form an ID3v2 header of any version. Its size is the header's size plus
// the header, plus the 10-byte footer of a 2.4 tag that has one. A header
// whose size runs past the end of the file is damaged: what follows it
// cannot be told from the tag, so it is never written over or cut.
struct OldTag {
  uint64_t size = 0;       // bytes of the tag; 0 when there is none
  bool beyondEnd = false;  // the declared size runs past the end (size is then 0)
};
OldTag FindOldTag(TagStream &stream, uint64_t start, uint64_t streamSize);

// Copies count bytes from `from` to `to`, which may overlap.
void MoveBytes(TagStream &stream, uint64_t from, uint64_t to, uint64_t count, ProgressMeter &meter);

}  // namespace sondral

#endif
