// KillTag: the file without its tag, all or nothing (id3v2_file_rewrite.h). The tag object keeps everything but its
// progress, so a later save writes the same tag back.
#include "id3v2_file_rewrite.h"
#include "id3v2_save.h"
#include "id3v2_save_io.h"
#include "id3v2_save_room.h"
#include "id3v2_tag.h"
#include "io/file_replacement.h"

namespace sondral {

using namespace kill_result;

namespace {

uint8_t RemoveTag(Tid3v2tag &tag, FileStream &file) {
  const uint64_t size = CheckedSize(file);
  const uint64_t start = tag.TagStart;
  if (size < start) return kRemoved;
  const OldTag old = FindOldTag(file, start, size);
  if (old.beyondEnd) return kTagBeyondEnd;
  const uint64_t tagSize = old.size;
  if (tagSize == 0) return kNoTag;
  const uint64_t following = size - start - tagSize;
  ProgressMeter meter(tag.Progress, 0, following);
  RewriteFileTag(file, tag.FileName, RoomPlan{start, size, tagSize, 0}, {}, meter);
  return kRemoved;
}

}  // namespace

uint8_t Tid3v2tag::KillTag() { return KillTagInFile(*this); }

uint8_t KillTagInFile(Tid3v2tag &tag) {
  if (SONDRAL_ERROR_OF(tag.LastResult) != SONDRAL_OK) return kTagHoldsError;
  if (!tag.Loaded) return kNotLoaded;
  tag.Progress = 0;
  tag.StatusText = "Re-positioning audio data";
  if (!FileExists(tag.FileName)) return kOpenFailed;
  if (FileIsProtected(tag.FileName)) return kProtected;
  // The tag object keeps its frames for a later save, so the bodies its load
  // left in the file come in before the file loses them.
  try {
    tag.Frames.ReadSkippedBodies();
  } catch (const BodyUnavailable &unavailable) {
    return unavailable.loadWord == SONDRAL_OPEN_FAILED ? kOpenFailed : kInOutError;
  }
  std::unique_ptr<FileStream> file = OpenToRewrite(tag.FileName);
  if (!file) return kOpenFailed;
  try {
    return RemoveTag(tag, *file);
  } catch (const StreamFault &fault) {
    switch (fault.kind()) {
      case StreamFault::Kind::Unreplaceable: return kProtected;
      case StreamFault::Kind::Busy: return kOpenFailed;
      default: return kInOutError;
    }
  }
}

}  // namespace sondral
