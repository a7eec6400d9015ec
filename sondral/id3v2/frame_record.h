// One frame of an ID3v2 tag as the tag object holds it.
#ifndef SONDRAL_ID3V2_FRAME_RECORD_H
#define SONDRAL_ID3V2_FRAME_RECORD_H

#include <cstdint>
#include <string>
#include <vector>

namespace sondral {

// Frame flags, always in the ID3v2.4 bit layout, whatever the version of the
// tag (loading converts 2.3 flags into this layout, saving converts back).
namespace FrameStatus {
inline constexpr uint8_t TagAlterPreservation = 0x40;
inline constexpr uint8_t FileAlterPreservation = 0x20;
inline constexpr uint8_t ReadOnly = 0x10;
}  // namespace FrameStatus

namespace FrameFormat {
inline constexpr uint8_t Grouping = 0x40;
inline constexpr uint8_t Compression = 0x08;
inline constexpr uint8_t Encryption = 0x04;
inline constexpr uint8_t Unsynchronisation = 0x02;
inline constexpr uint8_t DataLengthIndicator = 0x01;
}  // namespace FrameFormat

// A status byte and a format byte. Byte number 1 is Status, 2 is Format.
struct TFrameFlags {
  uint8_t Status = 0;
  uint8_t Format = 0;

  bool HasStatus(uint8_t bit) const { return (Status & bit) != 0; }
  bool HasFormat(uint8_t bit) const { return (Format & bit) != 0; }
  void SetFormat(uint8_t bit, bool on) { Format = on ? (Format | bit) : (Format & ~bit); }
  void SetStatus(uint8_t bit, bool on) { Status = on ? (Status | bit) : (Status & ~bit); }
  bool operator==(const TFrameFlags &) const = default;
};

struct TFrameRecord {
  // Size of Data just before the last unsynchronisation was applied to it
  // (2.3 frame sizes at save).
  uint32_t SyncedSize = 0;
  // Always 4 characters of 'A'..'Z' / '0'..'9'.
  std::string ID;
  // The state Data is in now.
  TFrameFlags DataFlags;
  // The state requested for the next save.
  TFrameFlags WriteFlags;
  // Content length before compression and unsynchronisation (the 2.3
  // decompressed size or the 2.4 data length indicator); 0 = none recorded.
  uint32_t DataLength = 0;
  uint8_t EncryptionMethod = 0;
  uint8_t GroupID = 0;
  // The frame body, without the frame header and without the extra header
  // bytes (decompressed size / data length indicator, encryption method,
  // group symbol).
  std::vector<uint8_t> Data;
  // Where the body of a large frame lies in the file it was loaded from,
  // while the load has left it there (skipped_bodies.h); Data is then empty
  // and the frame list reads the body in when the frame is asked for.
  struct FileBody {
    uint64_t offset = 0;
    uint32_t size = 0;  // 0: the body is in Data
  } InFile;
  bool BodyInFile() const { return InFile.size != 0; }
  // What reads learnt about compressed Data without keeping it inflated,
  // known by the data's size, recorded length and CRC-32: that it could not
  // be inflated with the budget then left (damaged, or too large), or its
  // first plain bytes. A read of the same bytes then costs no inflation
  // (with no more budget than before, or when the first bytes answer it).
  struct InflationMemo {
    bool known = false;
    uint32_t size = 0, dataLength = 0, crc = 0;
    bool refused = false;
    uint64_t budgetLeft = 0;     // when refused
    std::vector<uint8_t> head;   // otherwise: the first plain bytes...
    bool whole = false;          // ...which are all of them
  } Memo;
};

}  // namespace sondral

#endif
