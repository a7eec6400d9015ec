// Loading an ID3v2.3 or 2.4 tag into a Tid3v2tag: the result word and the
// load core shared by file and stream loads.
#ifndef SONDRAL_ID3V2_ID3V2_LOAD_H
#define SONDRAL_ID3V2_ID3V2_LOAD_H

#include <cstdint>
#include <string>

#include "io/tag_stream.h"

namespace sondral {

class Tid3v2tag;
struct BodySource;

// Result word of a load: an error code in the high byte, warning bits in
// the low byte.
namespace load_result {
constexpr uint16_t kOk = 0x0000;
constexpr uint16_t kOpenFailed = 0x0100;
constexpr uint16_t kReadError = 0x0300;
constexpr uint16_t kInOutError = 0x0500;
constexpr uint16_t kStartBeyondEnd = 0x0800;
constexpr uint16_t kNoTag = 0x1000;
constexpr uint16_t kUnsupportedVersion = 0x1100;
constexpr uint16_t kRevisionRefused = 0x1200;
constexpr uint16_t kTagBeyondEnd = 0x2000;
constexpr uint16_t kBadFrameId = 0x2100;
constexpr uint16_t kInconsistentBody = 0xFE00;

constexpr uint16_t kWarnHeaderFlags = 0x80;
constexpr uint16_t kWarnExtendedFlags = 0x40;
constexpr uint16_t kWarnRevision = 0x10;
constexpr uint16_t kWarnPaddingSize = 0x04;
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
