// Moving the audio by whole blocks of the file system instead of copying it.
// Where the system can insert or remove blocks in the middle of a file
// (Linux, on ext4 and XFS), a tag that grows or shrinks by whole blocks costs
// one change of the file's block map, whatever the length of the audio, and
// no audio byte is ever in transit. With the default padding a file that the
// library wrote has a size that is a multiple of 4096 bytes, so every later
// save that moves the audio moves it by whole blocks.
#ifndef SONDRAL_ID3V2_ID3V2_SAVE_SHIFT_H
#define SONDRAL_ID3V2_ID3V2_SAVE_SHIFT_H

#include "id3v2_save_room.h"

namespace sondral {

// Puts the audio where a copying move would, at plan.start + plan.newSize,
// by inserting or removing blocks inside the old tag; the file then has the
// size it has after MakeRoom and CutToNewEnd. The bytes of the new tag's
// place are left to the tag writer (a removal, with newSize 0, has none).
// True when done. False, with the audio untouched, where it cannot be done:
// a stream that is not a file of the library's own, a system or file system
// without the operation, a distance or a place that is not a whole number
// of blocks. Throws StreamFault when the system failed; where it failed
// before anything moved, the file is put back as it was first.
bool ShiftAudioByBlocks(TagStream &stream, const RoomPlan &plan);
// The block size by which ShiftAudioByBlocks would shift; 0 where it would
// not (asked without changing the file).
uint64_t BlockShiftSize(TagStream &stream, const RoomPlan &plan);

// Takes a shift that ShiftAudioByBlocks made back out (the blocks it put in
// are removed, the ones it took out come back as zeros), so that the old
// tag's bytes can be written back over them; false when the system refused.
// block: what BlockShiftSize gave.
bool UndoBlockShift(FileStream &file, const RoomPlan &plan, uint64_t block);

}  // namespace sondral

#endif
