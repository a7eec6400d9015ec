// KillTag: the bytes after the tag move forward over it and the file is
// shortened by the tag's size. The tag object keeps everything but its
// progress, so a later save writes the same tag back.
#include "id3v2_save.h"
#include "id3v2_save_io.h"
#include "id3v2_save_room.h"
#include "id3v2_save_shift.h"
#include "id3v2_tag.h"

namespace sondral {

using namespace kill_result;

namespace {

uint8_t RemoveTag(Tid3v2tag &tag, TagStream &file) {
  const uint64_t size = CheckedSize(file);
  const uint64_t start = tag.TagStart;
  if (size < start) return kRemoved;
  const OldTag old = FindOldTag(file, start, size);
  if (old.beyondEnd) return kTagBeyondEnd;
  const uint64_t tagSize = old.size;
  if (tagSize == 0) return kNoTag;
  const uint64_t following = size - start - tagSize;
  ProgressMeter meter(tag.Progress, 0, following);
  // A tag of whole blocks at a block boundary leaves the file as one change
  // of its block map; otherwise the audio is copied forward over it.
  if (ShiftAudioByBlocks(file, RoomPlan{start, size, tagSize, 0}))
    meter.Advance(following);
  else
    MoveBytes(file, start + tagSize, start, following, meter);
  CheckedSetSize(file, size - tagSize);
  return kRemoved;
}

}  // namespace

uint8_t Tid3v2tag::KillTag() { return KillTagInFile(*this); }

uint8_t KillTagInFile(Tid3v2tag &tag) {
  if (tag.LastResult >= 0x0100) return kTagHoldsError;
  if (!tag.Loaded) return kNotLoaded;
  tag.Progress = 0;
  tag.StatusText = "Re-positioning audio data";
  if (!FileExists(tag.FileName)) return kOpenFailed;
  if (FileIsProtected(tag.FileName)) return kProtected;
  std::unique_ptr<FileStream> file = FileStream::Open(tag.FileName, FileStream::Mode::ReadWrite);
  if (!file) return kOpenFailed;
  try {
    return RemoveTag(tag, *file);
  } catch (const StreamFault &) {
    return kInOutError;
  }
}

}  // namespace sondral
