// Saving a Tid3v2tag into a file or a stream, and removing a tag from its
// file. The tag object's SaveTag, SaveTagToStream and KillTag call these.
#ifndef SONDRAL_ID3V2_ID3V2_SAVE_H
#define SONDRAL_ID3V2_ID3V2_SAVE_H

#include <cstdint>
#include <string>

#include "io/tag_stream.h"

namespace sondral {

class Tid3v2tag;

// Result word of a save: an error code in the high byte, warning bits in the
// low byte (the layout of a load's result).
namespace save_result {
constexpr uint16_t kSaved = 0x0000;
constexpr uint16_t kOpenFailed = 0x0100;
constexpr uint16_t kProtected = 0x0200;
constexpr uint16_t kReadError = 0x0300;
constexpr uint16_t kWriteError = 0x0400;
constexpr uint16_t kInOutError = 0x0500;
constexpr uint16_t kStartBeyondEnd = 0x0800;
constexpr uint16_t kBadVersion = 0x1100;
constexpr uint16_t kBadRevision = 0x1200;
// The header already in the file declares more bytes than follow it (the
// load's code for such a tag): it is left as it is.
constexpr uint16_t kOldTagBeyondEnd = 0x2000;
constexpr uint16_t kTooLarge = 0x2200;
constexpr uint16_t kEncryptionMismatch = 0xC000;
constexpr uint16_t kGroupingMismatch = 0xC100;
constexpr uint16_t kNoDataLength = 0xC200;
constexpr uint16_t kNoFrames = 0xFD00;
constexpr uint16_t kTagHoldsError = 0xFE00;

constexpr uint16_t kWarnDropped = 0x08;
}  // namespace save_result

// Result of a removal (one byte).
namespace kill_result {
constexpr uint8_t kRemoved = 0;
constexpr uint8_t kOpenFailed = 1;
constexpr uint8_t kProtected = 2;
constexpr uint8_t kInOutError = 5;
constexpr uint8_t kNoTag = 16;
// The tag's declared size runs past the end of the file: nothing is cut.
constexpr uint8_t kTagBeyondEnd = 32;
constexpr uint8_t kNotLoaded = 252;
constexpr uint8_t kTagHoldsError = 254;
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
