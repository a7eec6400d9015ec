// Tid3v2tag: one ID3v2 tag in memory, with its header fields, its options and
// its frame list. Frames are addressed by a 1-based index; an index of 0 or
// above the frame count raises ERangeError ("Array range out of bounds.").
//
// The class is declared here in one piece and defined by topic, one .cpp
// per group of operations (the file is named at each group below). Each
// operation keeps its working state (streams, buffers) to itself for the
// length of the call; the object holds nothing else between calls.
#ifndef SONDRAL_ID3V2_ID3V2_TAG_H
#define SONDRAL_ID3V2_ID3V2_TAG_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame_index.h"
#include "frame_record.h"
#include "range_error.h"

struct SondralStream;

namespace sondral {
class TagStream;  // io/tag_stream.h
}  // namespace sondral

namespace sondral {

// Bits of Tid3v2tag::TagFlags, in the header's own layout.
namespace TagFlag {
inline constexpr uint8_t Unsynchronisation = 0x80;
inline constexpr uint8_t ExtendedHeader = 0x40;
inline constexpr uint8_t Experimental = 0x20;
inline constexpr uint8_t Footer = 0x10;  // meaningful for 2.4 only
}  // namespace TagFlag

// Values of Tid3v2tag::PaddingMode, the padding a save gives the tag
// (SaveRun::ChoosePadding says when the audio stays where it is).
namespace PaddingModes {
// PaddingSize as it is: the last load's padding, or the last save's.
inline constexpr uint8_t Keep = 0;
// A tag that fits the old one's room fills it, the rest becoming padding
// (aligned padding instead when PaddingThreshold >= PaddingBlock); a tag
// that grows gets aligned padding.
inline constexpr uint8_t FillOldRoom = 1;
// Always aligned padding: the file's new size is a multiple of
// PaddingBlock.
inline constexpr uint8_t Align = 2;
}  // namespace PaddingModes

// Bits of Tid3v2tag::ExtendedFlags, always in the 2.4 positions.
namespace ExtendedFlag {
inline constexpr uint8_t Update = 0x40;
inline constexpr uint8_t CRC = 0x20;
inline constexpr uint8_t Restrictions = 0x10;
}  // namespace ExtendedFlag

// Which flag pair of a frame a flag-byte accessor works on.
enum class TFlagPair { Data, Write };

// Results of the frame data conversions (CompressFrameData and the like).
namespace FrameDataResult {
inline constexpr int Done = 0;
inline constexpr int Encrypted = 1;
inline constexpr int Unsynchronised = 2;
inline constexpr int Failed = 4;
inline constexpr int NothingToDo = -1;     // already / not in the state asked for
inline constexpr int LengthMismatch = -2;  // inflated, but not to DataLength bytes
}  // namespace FrameDataResult

// Used by the frame-content operations below.
struct COMM;
struct WXXX;
class TagStream;

class Tid3v2tag final {
 public:
  Tid3v2tag() = default;
  Tid3v2tag(const Tid3v2tag &) = delete;
  Tid3v2tag &operator=(const Tid3v2tag &) = delete;

  // ---- Header fields: set by load and save ------------------------------
  uint8_t MajorVersion = 3;
  uint8_t MinorVersion = 0;
  // After a load: the header's size field (bytes after the 10-byte header).
  // After a save: all bytes written for the tag, header included.
  uint32_t TagSize = 0;
  uint8_t TagFlags = 0;       // TagFlag bits
  uint8_t ExtendedFlags = 0;  // ExtendedFlag bits
  uint32_t PaddingSize = 0;
  uint32_t ExtendedHeaderSize = 0;
  uint32_t TagCRC = 0;
  uint8_t Restrictions = 0;
  // Result word of the last load that parsed a tag body or of the last
  // successful save; an error (SONDRAL_ERROR_OF not SONDRAL_OK) blocks
  // saving and removal.
  uint16_t LastResult = 0;
  std::string FileName;  // empty after a load from a stream
  uint32_t TagStart = 0;
  bool Loaded = true;
  uint8_t Progress = 0;  // 0..100 of the running load, save or removal
  std::string StatusText;

  TFrameIndex Frames;

  // Bytes that reads of compressed frames have inflated and left in the
  // frames since the last load or save. Reads keep the inflated data only
  // while this stays within InflationBudget(); beyond it a frame reads as
  // damaged, so that a small hostile tag cannot make many frames each take
  // the most one frame may.
  uint64_t InflatedByReads = 0;
  // A fixed multiple of the tag's size in its file, at least 1 MiB and at
  // most SONDRAL_MAX_INFLATED_SIZE; the ceiling itself for a tag that was
  // never loaded or saved (its frames are the client's own).
  uint64_t InflationBudget() const;

  // ---- Options (no export changes them) ----------------------------------
  bool AcceptRevisions = true;
  bool DropUnsupported = false;
  bool TidyFrames = true;
  uint8_t CompressionLevel = 2;  // index 0..3, see ZlibLevelOf
  uint8_t PaddingMode = PaddingModes::FillOldRoom;
  uint32_t PaddingBlock = 4096;
  uint32_t PaddingThreshold = 4096;

  // ---- Tag flag accessors (inline) ---------------------------------------
  // Each setter sets or clears exactly its bit. There is no getter for the
  // experimental and footer bits: load and save read TagFlags directly.
  bool GetUnsynchronisation() const { return TagFlags & TagFlag::Unsynchronisation; }
  void SetUnsynchronisation(bool on) { SetBit(TagFlags, TagFlag::Unsynchronisation, on); }
  bool GetExtendedHeader() const { return TagFlags & TagFlag::ExtendedHeader; }
  void SetExtendedHeader(bool on) { SetBit(TagFlags, TagFlag::ExtendedHeader, on); }
  void SetExperimental(bool on) { SetBit(TagFlags, TagFlag::Experimental, on); }
  void SetFooter(bool on) { SetBit(TagFlags, TagFlag::Footer, on); }
  bool GetUpdate() const { return ExtendedFlags & ExtendedFlag::Update; }
  void SetUpdate(bool on) { SetBit(ExtendedFlags, ExtendedFlag::Update, on); }
  bool GetCRCPresent() const { return ExtendedFlags & ExtendedFlag::CRC; }
  void SetCRCPresent(bool on) { SetBit(ExtendedFlags, ExtendedFlag::CRC, on); }
  bool GetRestricted() const { return ExtendedFlags & ExtendedFlag::Restrictions; }
  void SetRestricted(bool on) { SetBit(ExtendedFlags, ExtendedFlag::Restrictions, on); }

  // ---- Frame list (id3v2_frame_list.cpp) ---------------------------------
  // Appends a frame with the upper-cased ID, empty Data and every other field
  // zero, and returns its index; 0 (nothing added) unless the ID is exactly
  // 4 characters that are 'A'..'Z' or '0'..'9' once upper-cased.
  uint32_t AddFrame(std::string_view id);
  // False for index 0 or above the count; otherwise removes the frame,
  // moving the later ones down.
  bool DeleteFrame(uint32_t index);
  void ClearFrames();
  // Frames whose ID equals id exactly (case-sensitive).
  uint32_t CountFramesOfID(std::string_view id) const;
  // Index of the first frame whose ID equals id exactly, 0 when none does.
  uint32_t FindFrame(std::string_view id) const;
  // True when id is a valid frame ID once upper-cased (what AddFrame takes).
  static bool IsValidFrameID(std::string_view id);

  // ---- Per-frame accessors (id3v2_frame_list.cpp); range error on a bad index
  // Frame(): the frame with its body read (a body a file load left in the
  // file comes in now; BodyUnavailable when the file no longer holds it).
  // PeekFrame(): its ID, flags and extra fields, reading nothing.
  TFrameRecord &Frame(uint32_t index) { return Frames.At(index); }
  const TFrameRecord &Frame(uint32_t index) const { return Frames.At(index); }
  TFrameRecord &PeekFrame(uint32_t index) { return Frames.Peek(index); }
  const TFrameRecord &PeekFrame(uint32_t index) const { return Frames.Peek(index); }
  std::string GetFrameID(uint32_t index) const;
  uint32_t GetFrameDataSize(uint32_t index) const;
  uint32_t GetDataLength(uint32_t index) const;
  void SetDataLength(uint32_t index, uint32_t value);
  uint8_t GetEncryptionMethod(uint32_t index) const;
  void SetEncryptionMethod(uint32_t index, uint8_t value);
  uint8_t GetGroupID(uint32_t index) const;
  void SetGroupID(uint32_t index, uint8_t value);
  // One byte of a flag pair: byteNumber 1 is the status byte, 2 the format
  // byte; any other number is a range error.
  uint8_t GetFlagByte(uint32_t index, TFlagPair pair, unsigned byteNumber) const;
  void SetFlagByte(uint32_t index, TFlagPair pair, unsigned byteNumber, uint8_t value);
  // The bits of WriteFlags (the state wanted at the next save)...
  bool WriteTagAlterPreservation(uint32_t index) const;
  bool WriteFileAlterPreservation(uint32_t index) const;
  bool WriteReadOnly(uint32_t index) const;
  bool WriteGrouping(uint32_t index) const;
  bool WriteCompression(uint32_t index) const;
  bool WriteEncryption(uint32_t index) const;
  bool WriteUnsynchronisation(uint32_t index) const;
  bool WriteDataLengthIndicator(uint32_t index) const;
  // ...and of DataFlags (the state Data is in now).
  bool DataGrouping(uint32_t index) const;
  bool DataCompression(uint32_t index) const;
  bool DataEncryption(uint32_t index) const;
  bool DataUnsynchronisation(uint32_t index) const;

  // ---- Frame data conversions (id3v2_frame_codec.cpp) --------------------
  // Each returns a FrameDataResult code and never leaves a frame half
  // converted; WriteFlags are not touched.
  // 2 unsynchronised, 1 encrypted, -1 already compressed, 4 zlib failure.
  int CompressFrameData(uint32_t index, uint8_t levelIndex);
  // 2 unsynchronised, 1 encrypted, -1 not compressed, 4 zlib failure (also
  // for data beyond ZInflateLimit, or a DataLength beyond it); -2 when the
  // inflated size differs from DataLength (the data is inflated). ceiling
  // bounds the inflated size further (a budget); beyond it, 4.
  int DecompressFrameData(uint32_t index, uint64_t ceiling = UINT64_MAX);
  // -1 already unsynchronised, 4 out of memory.
  int UnsyncFrameData(uint32_t index);
  // -1 not unsynchronised.
  int ResyncFrameData(uint32_t index);

  // ---- Loading (id3v2_load.cpp) ------------------------------------------
  // Load the ID3v2.3 / 2.4 tag at start (its low 32 bits) of a file or of a
  // stream that stays the caller's, replacing the header fields and frames
  // as the outcome allows. Returns the 16-bit result word (id3v2_load.h).
  uint16_t LoadTag(const std::string &fileName, int64_t start);
  uint16_t LoadTagFromStream(class TagStream &stream, int64_t start);

  // ---- Saving (id3v2_save.cpp) and removal (id3v2_kill.cpp) --------------
  // Writes the tag at start of the file (fileName "=": the tag's own
  // FileName) or stream, moving what follows the old tag in place. major and
  // minor 255 keep the tag's own version; a negative start means TagStart
  // for "=" and for a stream, 0 for a named file. Returns the save result
  // word (id3v2_save.h).
  uint16_t SaveTag(const std::string &fileName, uint8_t major, uint8_t minor, int64_t start);
  uint16_t SaveTagToStream(TagStream &stream, uint8_t major, uint8_t minor, int64_t start);
  // Removes the tag at TagStart from FileName; the removal result.
  uint8_t KillTag();

  // ---- Frame content (id3v2_text.cpp, id3v2_comment.cpp, ...) ------------
  // Results are FrameContentResult codes (frame_content_result.h) for text,
  // comments and links, RawDataResult codes (raw_data_result.h) for raw data.
  // Decodes one text field of the frame's data from start on (0 = the
  // encoding byte); consumed receives the bytes the field occupied.
  uint8_t DecodeFrameText(uint32_t index, uint32_t start, bool lineBreaks, uint8_t encoding,
                          std::string &text, uint32_t &consumed);
  // Brings the frame's data into plain form before it is parsed: 9 for an
  // encrypted frame, 2 for empty data.
  uint8_t PrepareFrameForReading(uint32_t index);
  // The first half of PrepareFrameForReading: re-synchronises the frame and,
  // when it is compressed, inflates it into `inflated` (within the budget)
  // without keeping it, so that a frame that turns out not to be the one
  // looked for costs no memory afterwards. `bytes` points to the plain bytes
  // to parse: `inflated`, or the frame's own Data (which, still compressed
  // after a failed inflation, reads as damaged). Returns 9 for an encrypted
  // frame, 2 for empty bytes, else 0.
  uint8_t LookAtFrame(uint32_t index, std::vector<uint8_t> &inflated, const std::vector<uint8_t> *&bytes);
  // The first plain bytes of a compressed frame that an earlier look
  // inflated and did not keep, while the frame still holds the same data;
  // false when there are none (then LookAtFrame must inflate). whole: head
  // is all of the plain data.
  bool LookedHead(uint32_t index, const std::vector<uint8_t> *&head, bool &whole);
  // The second half: the frame keeps what LookAtFrame inflated, as
  // DecompressFrameData leaves a frame.
  void KeepInflated(uint32_t index, std::vector<uint8_t> &&inflated);
  uint8_t GetTextFrame(const std::string &id, std::string &text);
  uint8_t SetTextFrame(const std::string &id, const std::string &text);
  uint8_t GetComment(COMM &record, const std::string &description, const std::string &language);
  uint8_t SetComment(const COMM &record, const std::string &description,
                     const std::string &language);
  uint8_t GetUserLink(WXXX &record, const std::string &description);
  uint8_t SetUserLink(const WXXX &record, const std::string &description);
  // The frame's data, as held, appended to / written over from offset on.
  int32_t ReadFrameData(uint32_t index, TagStream &target);
  int32_t WriteFrameData(uint32_t index, TagStream &source, uint32_t offset);

 private:
  static void SetBit(uint8_t &flags, uint8_t bit, bool on) {
    flags = on ? static_cast<uint8_t>(flags | bit) : static_cast<uint8_t>(flags & ~bit);
  }
};

}  // namespace sondral

#endif
