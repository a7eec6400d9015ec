/*
 * Puts a new tag's bytes in place of the old tag's range in a file, choosing one of three paths in
 * RewriteFileTag: overwriting in place when the sizes match, shifting the audio by file-system
 * blocks where that is possible, or else writing a whole replacement file and committing it. The
 * in-place and block paths read the old tag range into memory before touching the file, so a
 * failed write or sync can put it back. Failures are reported by throwing StreamFault, whose kind
 * names the step that failed.
 */
#include "id3v2_file_rewrite.h"

#include <algorithm>

#include "id3v2_save_shift.h"
#include "id3v2_tag_header.h"
#include "io/file_replacement.h"

namespace sondral {

namespace {

// Each read or write call gets at most 1 GiB, so its count always fits the uint32_t it is passed;
// a 3 GiB range takes three calls.
constexpr uint32_t kAtOnce = 1u << 30;  // the most one read or write call takes here

// Allocates all count bytes up front, so the whole old tag is held in memory; any failed read
// throws with the file untouched.
std::vector<uint8_t> ReadRange(FileStream &file, uint64_t from, uint64_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint64_t done = 0; done < count;) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kAtOnce, count - done));
    if (!file.ReadAt(from + done, bytes.data() + done, n)) throw StreamFault(StreamFault::Kind::Read);
    done += n;
  }
  return bytes;
}

// Returns false instead of throwing, so callers can restore the old bytes before reporting the
// failure.
bool WriteRange(FileStream &file, uint64_t at, const uint8_t *bytes, uint64_t count) {
  for (uint64_t done = 0; done < count;) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kAtOnce, count - done));
    if (!file.WriteAt(at + done, bytes + done, n)) return false;
    done += n;
  }
  return true;
}

// The old bytes written back, and synced. Best effort: this runs after a
// failure, and a second failure cannot be answered any better.
void PutBack(FileStream &file, uint64_t at, const std::vector<uint8_t> &old) {
  // The sync is skipped when the write-back itself fails.
  if (WriteRange(file, at, old.data(), old.size())) file.SyncData();
}

// The old range is read before anything is written, so a failed read throws while the file is
// still unchanged.
void InPlace(FileStream &file, const RoomPlan &plan, const std::vector<uint8_t> &tag) {
  const std::vector<uint8_t> old = ReadRange(file, plan.start, plan.oldSize);
  if (!WriteRange(file, plan.start, tag.data(), tag.size())) {
    PutBack(file, plan.start, old);
    throw StreamFault(StreamFault::Kind::Write);
  }
  // A failed sync also restores the old bytes, since part of the new tag may already have reached
  // the disk.
  if (!file.SyncData()) {
    PutBack(file, plan.start, old);
    throw StreamFault(StreamFault::Kind::InputOutput);
  }
}

// False where the file system does not shift blocks here (nothing changed).
bool ByBlocks(FileStream &file, const RoomPlan &plan, const std::vector<uint8_t> &tag) {
  // A block size of 0 means no shift is possible here; returning before reading anything sends the
  // caller on to Replace.
  const uint64_t block = BlockShiftSize(file, plan);
  if (block == 0) return false;
  const std::vector<uint8_t> old = ReadRange(file, plan.start, plan.oldSize);
  // A refused shift also returns false, and RewriteFileTag then falls back to Replace.
  if (!ShiftAudioByBlocks(file, plan)) return false;
  // For a removal the tag is empty, so header is 0 and only the body write (of zero bytes) and its
  // sync run.
  const uint64_t header = std::min<uint64_t>(kId3v2HeaderSize, tag.size());
  // Tracks the step in progress, so the thrown kind names the write or sync that failed.
  StreamFault::Kind failure = StreamFault::Kind::Write;
  bool done = WriteRange(file, plan.start + header, tag.data() + header, tag.size() - header);
  if (done) {
    failure = StreamFault::Kind::InputOutput;
    done = file.SyncData();
  }
  if (done && header > 0) {
    failure = StreamFault::Kind::Write;
    done = WriteRange(file, plan.start, tag.data(), header);
    if (done) {
      failure = StreamFault::Kind::InputOutput;
      done = file.SyncData();
    }
  }
  if (!done) {
    // The audio goes back where it was, and the old tag in front of it.
    if (UndoBlockShift(file, plan, block)) PutBack(file, plan.start, old);
    throw StreamFault(failure);
  }
  return true;
}

// Maps each outcome to a StreamFault kind; Failed, and any value not listed, falls through to
// InputOutput.
void Check(ReplacementFile::Outcome outcome) {
  switch (outcome) {
    case ReplacementFile::Outcome::Done: return;
    case ReplacementFile::Outcome::Impossible: throw StreamFault(StreamFault::Kind::Unreplaceable);
    case ReplacementFile::Outcome::NoSpace: throw StreamFault(StreamFault::Kind::Write);
    case ReplacementFile::Outcome::Busy: throw StreamFault(StreamFault::Kind::Busy);
    case ReplacementFile::Outcome::Failed: break;
  }
  throw StreamFault(StreamFault::Kind::InputOutput);
}

// The replacement receives the bytes before the old tag, then the new tag, then the audio that
// followed the old tag.
void Replace(FileStream &file, const std::string &fileName, const RoomPlan &plan, const std::vector<uint8_t> &tag,
             ProgressMeter &meter) {
  ReplacementFile::Outcome outcome;
  std::unique_ptr<ReplacementFile> replacement = ReplacementFile::Begin(fileName, file, outcome);
  Check(outcome);
  if (!replacement) throw StreamFault(StreamFault::Kind::InputOutput);
  Check(replacement->AppendFrom(file, 0, plan.start));
  Check(replacement->Append(tag.data(), tag.size()));
  // The audio begins right after the old tag, at start plus oldSize.
  const uint64_t audio = plan.start + plan.oldSize;
  // The audio in pieces, so that the progress moves on a long file.
  constexpr uint64_t kPiece = 8u << 20;
  // Copies in 8 MiB pieces: 20 MiB of audio goes as 8, 8 and 4 MiB, with the meter advanced after
  // each piece.
  for (uint64_t done = 0; done < plan.Following();) {
    const uint64_t n = std::min<uint64_t>(kPiece, plan.Following() - done);
    Check(replacement->AppendFrom(file, audio + done, n));
    done += n;
    meter.Advance(n);
  }
  Check(replacement->Commit(file));
}

}  // namespace

void RewriteFileTag(FileStream &file, const std::string &fileName, const RoomPlan &plan,
                    const std::vector<uint8_t> &tag, ProgressMeter &meter) {
  // A file with no old tag never takes this path, even when the new size is also zero.
  if (plan.newSize == plan.oldSize && plan.oldSize > 0) {
    InPlace(file, plan, tag);
    return;
  }
  if (ByBlocks(file, plan, tag)) {
    // The meter still ends at the full audio size, as it does after a copy.
    meter.Advance(plan.Following());  // the whole move at once: nothing was copied
    return;
  }
  Replace(file, fileName, plan, tag, meter);
}

}  // namespace sondral
