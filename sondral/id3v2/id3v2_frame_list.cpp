// The frame list of Tid3v2tag and the accessors of single frames.
#include <utility>

#include "id3v2_tag.h"

namespace sondral {
namespace {

// ASCII upper case only: frame IDs are plain letters and digits.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Accepts only upper-case letters and digits; callers upper-case the character first, so
// lower-case letters pass too.
bool IsIDChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Const and non-const alike: the flag pair of a frame, one byte of a pair.
template <class Record>
auto &PairOf(Record &frame, TFlagPair pair) {
  // Any pair other than Data selects WriteFlags.
  return pair == TFlagPair::Data ? frame.DataFlags : frame.WriteFlags;
}

// Only byte numbers 1 (Status) and 2 (Format) exist; any other number throws ERangeError. The
// reference that is returned lets SetFlagByte assign straight into the frame.
template <class Flags>
auto &ByteOf(Flags &flags, unsigned byteNumber) {
  if (byteNumber == 1) return flags.Status;
  if (byteNumber == 2) return flags.Format;
  throw ERangeError();
}

}  // namespace

// Exactly four characters, in either case: "tit2" is valid, while "TIT" and "TI-2" are not.
bool Tid3v2tag::IsValidFrameID(std::string_view id) {
  if (id.size() != 4) return false;
  for (char c : id)
    if (!IsIDChar(UpperAscii(c))) return false;
  return true;
}

// An invalid ID adds nothing and returns 0; otherwise the ID is stored upper-cased and the new
// frame goes to the end of the list.
uint32_t Tid3v2tag::AddFrame(std::string_view id) {
  if (!IsValidFrameID(id)) return 0;
  TFrameRecord frame;
  frame.ID.reserve(4);
  for (char c : id) frame.ID.push_back(UpperAscii(c));
  return Frames.Append(std::move(frame));
}

bool Tid3v2tag::DeleteFrame(uint32_t index) { return Frames.Delete(index); }

// Clearing the list also zeroes InflatedByReads; DeleteFrame of a single frame leaves that count
// as it is.
void Tid3v2tag::ClearFrames() {
  Frames.Clear();
  InflatedByReads = 0;
}

// An exact, case-sensitive compare: stored IDs are upper case, so a lower-case query counts none.
uint32_t Tid3v2tag::CountFramesOfID(std::string_view id) const {
  uint32_t count = 0;
  for (const TFrameRecord &frame : Frames.PeekItems())
    if (frame.ID == id) ++count;
  return count;
}

// Returns the first match in list order as a 1-based index, so 0 means no match.
uint32_t Tid3v2tag::FindFrame(std::string_view id) const {
  auto items = Frames.PeekItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].ID == id) return static_cast<uint32_t>(i + 1);
  return 0;
}

std::string Tid3v2tag::GetFrameID(uint32_t index) const { return PeekFrame(index).ID; }

// A body that the load left in the file is sized by InFile without being read. Otherwise this is
// the size of Data as held now, which may be compressed or unsynchronised.
uint32_t Tid3v2tag::GetFrameDataSize(uint32_t index) const {
  const TFrameRecord &frame = PeekFrame(index);
  return frame.BodyInFile() ? frame.InFile.size : static_cast<uint32_t>(frame.Data.size());
}

// Raw field access, with no check against the flags; 0 means no length is recorded.
uint32_t Tid3v2tag::GetDataLength(uint32_t index) const { return PeekFrame(index).DataLength; }
void Tid3v2tag::SetDataLength(uint32_t index, uint32_t value) { PeekFrame(index).DataLength = value; }

uint8_t Tid3v2tag::GetEncryptionMethod(uint32_t index) const {
  return PeekFrame(index).EncryptionMethod;
}
void Tid3v2tag::SetEncryptionMethod(uint32_t index, uint8_t value) {
  PeekFrame(index).EncryptionMethod = value;
}

uint8_t Tid3v2tag::GetGroupID(uint32_t index) const { return PeekFrame(index).GroupID; }
void Tid3v2tag::SetGroupID(uint32_t index, uint8_t value) { PeekFrame(index).GroupID = value; }

uint8_t Tid3v2tag::GetFlagByte(uint32_t index, TFlagPair pair, unsigned byteNumber) const {
  return ByteOf(PairOf(PeekFrame(index), pair), byteNumber);
}

void Tid3v2tag::SetFlagByte(uint32_t index, TFlagPair pair, unsigned byteNumber, uint8_t value) {
  ByteOf(PairOf(PeekFrame(index), pair), byteNumber) = value;
}

// The Write queries report the flags requested for the next save, while the Data queries below
// report the state Data is in now.
bool Tid3v2tag::WriteTagAlterPreservation(uint32_t index) const {
  return PeekFrame(index).WriteFlags.HasStatus(FrameStatus::TagAlterPreservation);
}
bool Tid3v2tag::WriteFileAlterPreservation(uint32_t index) const {
  return PeekFrame(index).WriteFlags.HasStatus(FrameStatus::FileAlterPreservation);
}
bool Tid3v2tag::WriteReadOnly(uint32_t index) const {
  return PeekFrame(index).WriteFlags.HasStatus(FrameStatus::ReadOnly);
}
bool Tid3v2tag::WriteGrouping(uint32_t index) const {
  return PeekFrame(index).WriteFlags.HasFormat(FrameFormat::Grouping);
}
bool Tid3v2tag::WriteCompression(uint32_t index) const {
  return PeekFrame(index).WriteFlags.HasFormat(FrameFormat::Compression);
}
bool Tid3v2tag::WriteEncryption(uint32_t index) const {
  return PeekFrame(index).WriteFlags.HasFormat(FrameFormat::Encryption);
}
bool Tid3v2tag::WriteUnsynchronisation(uint32_t index) const {
  return PeekFrame(index).WriteFlags.HasFormat(FrameFormat::Unsynchronisation);
}
bool Tid3v2tag::WriteDataLengthIndicator(uint32_t index) const {
  return PeekFrame(index).WriteFlags.HasFormat(FrameFormat::DataLengthIndicator);
}

bool Tid3v2tag::DataGrouping(uint32_t index) const {
  return PeekFrame(index).DataFlags.HasFormat(FrameFormat::Grouping);
}
bool Tid3v2tag::DataCompression(uint32_t index) const {
  return PeekFrame(index).DataFlags.HasFormat(FrameFormat::Compression);
}
bool Tid3v2tag::DataEncryption(uint32_t index) const {
  return PeekFrame(index).DataFlags.HasFormat(FrameFormat::Encryption);
}
bool Tid3v2tag::DataUnsynchronisation(uint32_t index) const {
  return PeekFrame(index).DataFlags.HasFormat(FrameFormat::Unsynchronisation);
}

}  // namespace sondral
