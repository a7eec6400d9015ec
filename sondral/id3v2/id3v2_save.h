// Saving a Tid3v2tag into a file or a stream, and removing a tag from its
// file. The tag object's SaveTag, SaveTagToStream and KillTag call these.
#ifndef SONDRAL_ID3V2_ID3V2_SAVE_H
#define SONDRAL_ID3V2_ID3V2_SAVE_H

#include <cstdint>
#include <string>

#include "io/tag_stream.h"
#include "sondral.h"

namespace sondral {

class Tid3v2tag;

// Result word of a save: an error code in the high byte, warning bits in the
// low byte (the layout of a load's result). The values are the public ones
// of sondral.h.
namespace save_result {
constexpr uint16_t kSaved = SONDRAL_OK;
constexpr uint16_t kOpenFailed = SONDRAL_OPEN_FAILED;
constexpr uint16_t kProtected = SONDRAL_PROTECTED;
constexpr uint16_t kReadError = SONDRAL_READ_ERROR;
constexpr uint16_t kWriteError = SONDRAL_WRITE_ERROR;
constexpr uint16_t kInOutError = SONDRAL_IO_ERROR;
constexpr uint16_t kStartBeyondEnd = SONDRAL_START_BEYOND_END;
constexpr uint16_t kBadVersion = SONDRAL_BAD_VERSION;
constexpr uint16_t kBadRevision = SONDRAL_BAD_REVISION;
// The header already in the file declares more bytes than follow it (the
// load's code for such a tag): it is left as it is.
constexpr uint16_t kOldTagBeyondEnd = SONDRAL_TAG_BEYOND_END;
constexpr uint16_t kTooLarge = SONDRAL_TAG_TOO_LARGE;
constexpr uint16_t kEncryptionMismatch = SONDRAL_ENCRYPTION_REFUSED;
constexpr uint16_t kGroupingMismatch = SONDRAL_GROUPING_REFUSED;
constexpr uint16_t kNoDataLength = SONDRAL_DATA_LENGTH_REFUSED;
constexpr uint16_t kNoFrames = SONDRAL_NO_FRAMES;
constexpr uint16_t kTagHoldsError = SONDRAL_TAG_HOLDS_ERROR;

constexpr uint16_t kWarnDropped = SONDRAL_WARN_REQUEST_DROPPED;
}  // namespace save_result

// Result of a removal (one byte).
namespace kill_result {
constexpr uint8_t kRemoved = SONDRAL_KILL_REMOVED;
constexpr uint8_t kOpenFailed = SONDRAL_KILL_OPEN_FAILED;
constexpr uint8_t kProtected = SONDRAL_KILL_PROTECTED;
constexpr uint8_t kInOutError = SONDRAL_KILL_IO_ERROR;
constexpr uint8_t kNoTag = SONDRAL_KILL_NO_TAG;
// The tag's declared size runs past the end of the file: nothing is cut.
constexpr uint8_t kTagBeyondEnd = SONDRAL_KILL_TAG_BEYOND_END;
constexpr uint8_t kNotLoaded = SONDRAL_KILL_NO_TAG_BODY;
constexpr uint8_t kTagHoldsError = SONDRAL_KILL_TAG_HOLDS_ERROR;
}  // namespace kill_result

// The version arguments take 255 for the tag's own version. start: the low
// 32 bits of a non-negative value; a negative one means the tag's TagStart
// for the name "=" (the tag's own FileName) and for a stream, else 0.
uint16_t SaveTagToFile(Tid3v2tag &tag, const std::string &fileName, uint8_t major, uint8_t minor,
                       int64_t start);
uint16_t SaveTagToOpenStream(Tid3v2tag &tag, TagStream &stream, uint8_t major, uint8_t minor,
                             int64_t start);

// Removes the tag at TagStart from the tag's FileName; the removal result.
uint8_t KillTagInFile(Tid3v2tag &tag);

}  // namespace sondral

#endif
