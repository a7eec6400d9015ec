// Frame bodies that a file load left in the file. A load of a plain tag
// (no whole-tag unsynchronisation) from a file reads frame headers and small
// frames only; the body of a large plain frame is passed over with a seek
// and read when something needs it (a picture, raw data, a save, a removal).
// A late read opens the file by name again, as a load does (same locks and
// share modes, for as long as the read takes), and reads only while the file
// is still the one loaded: same file, same size, same times. Holding the
// file open instead would keep saves of other handles out for the handle's
// whole life and use one descriptor per handle.
#ifndef SONDRAL_ID3V2_SKIPPED_BODIES_H
#define SONDRAL_ID3V2_SKIPPED_BODIES_H

#include <cstdint>
#include <span>
#include <string>

#include "io/file_identity.h"

namespace sondral {

struct TFrameRecord;

// Frames whose body is at least this large are skipped by a file load. A
// skipped body saves its copy out of the system's cache and its memory; it
// costs a seek at the load and an opening of the file if it is read later,
// which a body of a block or two does not pay back.
inline constexpr uint32_t kSkippedBodyMinimum = 16384;

// The file that skipped bodies are read from, as the load saw it.
struct BodySource {
  std::string fileName;
  FileIdentity identity;
};

// Thrown when a skipped body cannot be read any more; loadWord is the load
// result word that says why: 0x0100 the file cannot be opened (gone, or a
// save of it is running), 0x0300 it is no longer the file that was loaded
// (rewritten, cut, replaced) or reads short. The frame keeps waiting for its
// body; nothing in the tag changes.
struct BodyUnavailable {
  uint16_t loadWord;
};

// Reads the skipped body of every frame in frames that has one from source,
// opening the file once. Throws BodyUnavailable; bodies read before the
// failure stay read.
void ReadSkippedBodies(const BodySource &source, std::span<TFrameRecord> frames);

}  // namespace sondral

#endif
