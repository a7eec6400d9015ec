// Loading an ID3v2.3 or 2.4 tag into a Tid3v2tag: the result word and the
// load core shared by file and stream loads.
#ifndef SONDRAL_ID3V2_ID3V2_LOAD_H
#define SONDRAL_ID3V2_ID3V2_LOAD_H

#include <cstdint>
#include <string>

#include "io/tag_stream.h"
#include "sondral.h"

namespace sondral {

class Tid3v2tag;
struct BodySource;

// Result word of a load: an error code in the high byte, warning bits in
// the low byte. The values are the public ones of sondral.h.
namespace load_result {
constexpr uint16_t kOk = SONDRAL_OK;
constexpr uint16_t kOpenFailed = SONDRAL_OPEN_FAILED;
constexpr uint16_t kReadError = SONDRAL_READ_ERROR;
constexpr uint16_t kInOutError = SONDRAL_IO_ERROR;
constexpr uint16_t kStartBeyondEnd = SONDRAL_START_BEYOND_END;
constexpr uint16_t kNoTag = SONDRAL_NO_TAG;
constexpr uint16_t kUnsupportedVersion = SONDRAL_BAD_VERSION;
constexpr uint16_t kRevisionRefused = SONDRAL_BAD_REVISION;
constexpr uint16_t kTagBeyondEnd = SONDRAL_TAG_BEYOND_END;
constexpr uint16_t kBadFrameId = SONDRAL_BAD_FRAME_ID;
constexpr uint16_t kInconsistentBody = SONDRAL_INCONSISTENT_BODY;

constexpr uint16_t kWarnHeaderFlags = SONDRAL_WARN_HEADER_FLAGS;
constexpr uint16_t kWarnExtendedFlags = SONDRAL_WARN_EXTENDED_FLAGS;
constexpr uint16_t kWarnRevision = SONDRAL_WARN_REVISION;
constexpr uint16_t kWarnPaddingSize = SONDRAL_WARN_PADDING_SIZE;
}  // namespace load_result

// Loads the tag at start of an open stream into tag; fileName is what the
// tag records as its file (empty for a client stream); position is where
// the stream is known to stand (-1: unknown), which spares a seek;
// bodySource, for a file, lets large plain frame bodies stay in it
// (skipped_bodies.h). Every outcome, stream failures included, comes back as
// the result word.
uint16_t LoadTagFromOpenStream(Tid3v2tag &tag, TagStream &stream, int64_t start,
                               const std::string &fileName, int64_t position = -1,
                               const BodySource *bodySource = nullptr);

}  // namespace sondral

#endif
