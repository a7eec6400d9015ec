// The save core: brings every frame's data into the state its WriteFlags ask
// for, sizes the new tag with its padding and CRC, makes room for it by moving
// the audio in place, and writes it.
#include "id3v2_save.h"

#include <algorithm>
#include <vector>

#include "id3v2_file_rewrite.h"
#include "id3v2_save_crc32.h"
#include "id3v2_save_io.h"
#include "id3v2_save_layout.h"
#include "id3v2_save_room.h"
#include "id3v2_tag.h"
#include "io/file_replacement.h"
#include "zlib_buffer.h"

namespace sondral {

using namespace save_result;

namespace {

constexpr uint64_t kTagHeaderSize = 10;

// ---- how the save reaches a frame of the model --------------------------

const std::vector<uint8_t> &DataOf(TFrameRecord &frame) { return frame.Data; }
uint32_t DataSize(TFrameRecord &frame) { return static_cast<uint32_t>(frame.Data.size()); }
uint8_t &DataFormat(TFrameRecord &frame) { return frame.DataFlags.Format; }
uint8_t &WriteFormat(TFrameRecord &frame) { return frame.WriteFlags.Format; }
uint8_t WriteStatus(TFrameRecord &frame) { return frame.WriteFlags.Status; }

bool Differ(TFrameRecord &frame, uint8_t bit) { return ((DataFormat(frame) ^ WriteFormat(frame)) & bit) != 0; }
void Request(TFrameRecord &frame, uint8_t bit, bool on) {
  WriteFormat(frame) = static_cast<uint8_t>(on ? WriteFormat(frame) | bit : WriteFormat(frame) & ~bit);
}

// Size of a frame's data once a reader has removed the zero bytes that
// unsynchronisation inserted: what a 2.3 frame header of an unsynchronised
// tag gives as the frame size.
uint32_t ResyncedSize(const std::vector<uint8_t> &data) {
  uint32_t removed = 0;
  for (size_t i = 1; i < data.size(); ++i)
    if (data[i] == 0x00 && data[i - 1] == 0xFF &&
        (i + 1 == data.size() || data[i + 1] == 0x00 || data[i + 1] >= 0xE0))
      ++removed;
  return static_cast<uint32_t>(data.size()) - removed;
}

// A 2.4 frame whose unsynchronised data ends in 0xFF is written with one
// 0x00 after it: readers remove every 0x00 that follows 0xFF, and some
// refuse to decode a frame whose data ends in 0xFF. The held data stays as
// it is; only the frame as written carries the extra byte.
bool GetsClosingZero(uint8_t major, TFrameRecord &frame) {
  const std::vector<uint8_t> &data = DataOf(frame);
  return major == 4 && (DataFormat(frame) & WriteFormat(frame) & FrameFormat::Unsynchronisation) && !data.empty() &&
         data.back() == 0xFF;
}

// One save from its checks to its last byte. The working state lives here,
// for this save only.
class SaveRun {
 public:
  // fileName: the name of the file that `stream` is, for a save into a
  // file of the library's own; null for a memory or client stream.
  SaveRun(Tid3v2tag &tag, TagStream &stream, const std::string *fileName, uint8_t major, uint8_t minor,
          uint32_t start)
      : tag_(tag), stream_(stream), fileName_(fileName), major_(major), minor_(minor), start_(start) {}
  uint16_t Run();

 private:
  uint32_t Count() const { return tag_.Frames.Count(); }
  TFrameRecord &Frame(uint32_t i) { return tag_.Frames.Items()[i]; }  // 0-based
  void StageProgress(uint32_t i, uint32_t base) {
    tag_.Progress = static_cast<uint8_t>(base + uint64_t{i + 1} * 5 / Count());
  }

  void SpreadUnsync();
  bool TidyFrames();
  uint16_t FillDataLengths();
  void FillInflatedSize(TFrameRecord &frame);
  uint64_t BudgetLeft() const;
  void ApplyCompression();
  uint16_t CheckEncryption();
  void ApplyUnsync();
  uint16_t CheckGrouping();
  void MatchDataLengths();
  uint64_t SizeWithoutPadding();
  void ChoosePadding(uint64_t &size);
  void Write(const RoomPlan &plan);
  void PutTag(TagStream &out, ProgressMeter &meter);

  Tid3v2tag &tag_;
  TagStream &stream_;
  const std::string *fileName_;
  uint8_t major_, minor_;
  uint32_t start_;
  uint8_t warnings_ = 0;
  uint64_t inflatedBySave_ = 0;  // charged to the tag's inflation budget
  uint64_t streamSize_ = 0;
  uint64_t oldSize_ = 0;
  bool unsync_ = false, crc_ = false;
  uint64_t newSize_ = 0;
  Crc32 crcRegister_;
  std::vector<HeaderBytes> frameHeaders_;
};

void SaveRun::SpreadUnsync() {
  for (uint32_t i = 0; i < Count(); ++i)
    if (WriteFormat(Frame(i)) & FrameFormat::Unsynchronisation) tag_.TagFlags |= TagFlag::Unsynchronisation;
  if (tag_.TagFlags & TagFlag::Unsynchronisation)
    for (uint32_t i = 0; i < Count(); ++i) Request(Frame(i), FrameFormat::Unsynchronisation, true);
}

// False when no frame is left.
bool SaveRun::TidyFrames() {
  if (tag_.TidyFrames) {
    for (uint32_t i = 0; i < Count(); ++i) {
      TFrameRecord &frame = Frame(i);
      if ((WriteFormat(frame) & FrameFormat::Compression) && !(WriteFormat(frame) & FrameFormat::DataLengthIndicator))
        Request(frame, FrameFormat::DataLengthIndicator, true);
    }
    // Every empty frame in one pass: taken out one by one, each would move
    // all the frames after it.
    tag_.Frames.DeleteIf([](const TFrameRecord &frame) { return frame.Data.empty(); });
  }
  return Count() > 0;
}

uint16_t SaveRun::FillDataLengths() {
  if (major_ != 4) return kSaved;
  for (uint32_t i = 0; i < Count(); ++i) {
    TFrameRecord &frame = Frame(i);
    if (!(WriteFormat(frame) & FrameFormat::DataLengthIndicator) || frame.DataLength != 0) continue;
    uint8_t held = DataFormat(frame);
    if (!(held & (FrameFormat::Compression | FrameFormat::Encryption | FrameFormat::Unsynchronisation))) {
      frame.DataLength = DataSize(frame);
      continue;
    }
    if (held & FrameFormat::Unsynchronisation) {
      tag_.ResyncFrameData(i + 1);
      frame.DataLength = DataSize(frame);
    }
    if (held & FrameFormat::Encryption) {
      if (!tag_.DropUnsupported) return kNoDataLength;
      Request(frame, FrameFormat::DataLengthIndicator, false);
      frame.DataLength = 0;
      warnings_ |= kWarnDropped;
    } else if (held & FrameFormat::Compression) {
      FillInflatedSize(frame);
    }
  }
  return kSaved;
}

// A compressed frame stays compressed: only its inflated size is needed,
// counted without keeping the output and charged to the tag's budget. Data
// that is damaged, or that inflates past what the budget has left, goes out
// exactly as it came: its indicator (flag and value) as loaded, so the save
// makes no frame worse than it was, and the rest of the tag is written.
void SaveRun::FillInflatedSize(TFrameRecord &frame) {
  // What was inflated is charged, counted or not: a tag of many such frames
  // costs the save one budget of inflation at most.
  uint64_t work = 0;
  try {
    const uint64_t size = ZInflatedSize(frame.Data, 0, BudgetLeft(), work);
    inflatedBySave_ += work;
    frame.DataLength = static_cast<uint32_t>(size);
  } catch (const EZlibError &) {
    inflatedBySave_ += work;
    Request(frame, FrameFormat::DataLengthIndicator, DataFormat(frame) & FrameFormat::DataLengthIndicator);
    frame.DataLength = 0;
  }
}

uint64_t SaveRun::BudgetLeft() const {
  const uint64_t spent = tag_.InflatedByReads + inflatedBySave_;
  const uint64_t budget = tag_.InflationBudget();
  return budget > spent ? budget - spent : 0;
}

void SaveRun::ApplyCompression() {
  for (uint32_t i = 0; i < Count(); ++i) {
    StageProgress(i, 0);
    TFrameRecord &frame = Frame(i);
    if (!Differ(frame, FrameFormat::Compression)) continue;
    tag_.StatusText = "Applying compression";
    if (DataFormat(frame) & FrameFormat::Compression) {
      // Inflated because it is to be written plain: within the budget, or
      // written compressed as it came.
      if (tag_.DecompressFrameData(i + 1, BudgetLeft()) != FrameDataResult::Failed)
        inflatedBySave_ += DataSize(frame);
    } else
      tag_.CompressFrameData(i + 1, tag_.CompressionLevel);
    // Data that refused the change (encrypted or unsynchronised) is written
    // as it is, so its header must say what it holds.
    Request(frame, FrameFormat::Compression, DataFormat(frame) & FrameFormat::Compression);
  }
}

uint16_t SaveRun::CheckEncryption() {
  for (uint32_t i = 0; i < Count(); ++i) {
    TFrameRecord &frame = Frame(i);
    if (!Differ(frame, FrameFormat::Encryption)) continue;
    if (!tag_.DropUnsupported) return kEncryptionMismatch;
    // Frames are never encrypted or decrypted here: the request gives way to
    // the state the data is in.
    Request(frame, FrameFormat::Encryption, DataFormat(frame) & FrameFormat::Encryption);
    warnings_ |= kWarnDropped;
  }
  return kSaved;
}

void SaveRun::ApplyUnsync() {
  for (uint32_t i = 0; i < Count(); ++i) {
    StageProgress(i, 5);
    TFrameRecord &frame = Frame(i);
    if (!Differ(frame, FrameFormat::Unsynchronisation)) continue;
    tag_.StatusText = "Applying unsync";
    if (DataFormat(frame) & FrameFormat::Unsynchronisation)
      tag_.ResyncFrameData(i + 1);
    else
      tag_.UnsyncFrameData(i + 1);
  }
}

uint16_t SaveRun::CheckGrouping() {
  for (uint32_t i = 0; i < Count(); ++i) {
    TFrameRecord &frame = Frame(i);
    if (!Differ(frame, FrameFormat::Grouping)) continue;
    if (!tag_.DropUnsupported) return kGroupingMismatch;
    Request(frame, FrameFormat::Grouping, DataFormat(frame) & FrameFormat::Grouping);
    warnings_ |= kWarnDropped;
  }
  return kSaved;
}

// A 2.4 data length indicator gives the size of the frame's data once
// every conversion is undone. Data that has changed since the indicator was
// read or recorded (a new text, a raw write, a decompression at this save)
// would otherwise go out with its old value, which strict readers reject;
// so for data held plain or only unsynchronised the value is taken from the
// data as written. Compressed data keeps the plain size recorded when it
// was compressed or loaded, and encrypted data the value it came with.
void SaveRun::MatchDataLengths() {
  if (major_ != 4) return;
  for (uint32_t i = 0; i < Count(); ++i) {
    TFrameRecord &frame = Frame(i);
    if (!(WriteFormat(frame) & FrameFormat::DataLengthIndicator)) continue;
    const uint8_t held = DataFormat(frame);
    if (held & (FrameFormat::Compression | FrameFormat::Encryption)) continue;
    frame.DataLength = held & FrameFormat::Unsynchronisation ? ResyncedSize(DataOf(frame)) : DataSize(frame);
  }
}

// Builds every frame header, feeds the CRC and returns the tag's size
// without padding.
uint64_t SaveRun::SizeWithoutPadding() {
  uint64_t size = kTagHeaderSize;
  if (crc_) tag_.TagFlags |= TagFlag::ExtendedHeader;
  bool extended = tag_.TagFlags & TagFlag::ExtendedHeader;
  if (major_ == 3) {
    if (crc_) size += 4;
    if (extended) size += 10;
  } else {
    if (crc_) size += 6;
    if (extended) {
      size += 6;
      if (tag_.ExtendedFlags & ExtendedFlag::Update) size += 1;
      if (tag_.ExtendedFlags & ExtendedFlag::Restrictions) size += 2;
    }
  }
  frameHeaders_.clear();
  frameHeaders_.reserve(Count());
  for (uint32_t i = 0; i < Count(); ++i) {
    TFrameRecord &frame = Frame(i);
    const std::vector<uint8_t> &data = DataOf(frame);
    const bool closingZero = GetsClosingZero(major_, frame);
    FrameHeaderFields fields{frame.ID.c_str(), WriteStatus(frame), WriteFormat(frame),
                             static_cast<uint32_t>(data.size() + (closingZero ? 1 : 0)), frame.DataLength,
                             frame.EncryptionMethod, frame.GroupID};
    HeaderBytes header;
    if (major_ == 3) {
      if (unsync_) fields.bodySize = ResyncedSize(data);
      header = FrameHeader23(fields);
      if (unsync_) header = UnsyncFrameHeader(header, data.empty() ? nullptr : data.data());
    } else {
      header = FrameHeader24(fields);
    }
    if (crc_) {
      tag_.StatusText = "Calculating CRC-32";
      crcRegister_.Update(header.bytes, header.size);
      crcRegister_.Update(data.data(), data.size());
      if (closingZero) crcRegister_.UpdateZeros(1);
    }
    size += header.size + data.size() + (closingZero ? 1 : 0);
    frameHeaders_.push_back(header);
  }
  return size;
}

// Sets PaddingSize for a new tag of size bytes (frames and headers, no
// padding) and adds it to size. The audio stays where it is exactly when
// the new tag with its padding is as long as the old one (oldSize_, 0 for
// a file without a tag); otherwise everything after the tag moves:
// - Keep: only when the frames happen to need the old size less the old
//   padding.
// - FillOldRoom with PaddingThreshold < PaddingBlock: whenever the new tag
//   fits the old room (size <= oldSize_); the padding takes up the rest.
// - FillOldRoom with PaddingThreshold >= PaddingBlock (the default), and
//   Align: aligned padding rounds the file's new size up to a multiple of
//   PaddingBlock (adding 1 to PaddingBlock bytes), so the audio stays when
//   the file's size already is such a multiple and the new tag is 1 to
//   PaddingBlock bytes shorter than the old one. A file once saved so
//   takes later small changes of its tag without moving the audio.
// (A 2.3 tag unsynchronised as a whole adds the bytes unsynchronising its
// extended header inserts on top.)
void SaveRun::ChoosePadding(uint64_t &size) {
  const uint32_t block = tag_.PaddingBlock;
  const uint32_t newSize = static_cast<uint32_t>(size);
  const uint32_t oldSize = static_cast<uint32_t>(oldSize_);
  const bool fillOldRoom = tag_.PaddingMode == PaddingModes::FillOldRoom;
  bool aligned = tag_.PaddingMode == PaddingModes::Align || (fillOldRoom && size > oldSize_);
  if (fillOldRoom && size <= oldSize_) {
    tag_.PaddingSize = oldSize - newSize;
    aligned = tag_.PaddingThreshold >= block;
  }
  if (aligned) tag_.PaddingSize = AlignedPadding(streamSize_, oldSize, newSize, block);
  if (major_ == 3 && unsync_) {
    // The padding-size and CRC fields of the extended header gain zero bytes.
    HeaderBytes fields;
    fields.Push32(tag_.PaddingSize);
    if (crc_) fields.Push32(crcRegister_.Value());
    if (tag_.TagFlags & TagFlag::ExtendedHeader) size += UnsyncInsertions(fields.bytes, fields.size);
  }
  size += tag_.PaddingSize;
  if (major_ == 4 && crc_) crcRegister_.UpdateZeros(tag_.PaddingSize);
}

// Writes the new tag at the stream's position.
void SaveRun::PutTag(TagStream &out, ProgressMeter &meter) {
  TagWriter writer(out, meter);
  // No footer is written, so the header never announces one.
  uint8_t flags = tag_.TagFlags & (major_ == 3 ? 0xE0 : 0xF0) & ~TagFlag::Footer;
  HeaderBytes header = TagHeader(major_, flags, static_cast<uint32_t>(newSize_ - kTagHeaderSize));
  writer.Put(header.bytes, header.size);
  if (tag_.TagFlags & TagFlag::ExtendedHeader) {
    HeaderBytes extended =
        major_ == 3 ? ExtendedHeader23(crc_, tag_.PaddingSize, crcRegister_.Value(), unsync_)
                    : ExtendedHeader24(tag_.ExtendedFlags, crcRegister_.Value(), tag_.Restrictions);
    writer.Put(extended.bytes, extended.size);
  }
  for (uint32_t i = 0; i < Count(); ++i) {
    writer.Put(frameHeaders_[i].bytes, frameHeaders_[i].size);
    const std::vector<uint8_t> &data = DataOf(Frame(i));
    writer.Put(data.data(), data.size());
    if (GetsClosingZero(major_, Frame(i))) writer.PutZeros(1);
  }
  writer.PutZeros(tag_.PaddingSize);
  writer.Flush();
}

void SaveRun::Write(const RoomPlan &plan) {
  newSize_ = plan.newSize;
  if (fileName_) {
    // A file: the whole tag first, in memory, then into the file all or
    // nothing.
    ProgressMeter meter(tag_.Progress, 10, plan.newSize + plan.Following());
    tag_.StatusText = "Writing new tag";
    MemoryStream tag;
    tag.Bytes().reserve(plan.newSize);
    PutTag(tag, meter);
    tag_.StatusText = "Re-positioning audio data";
    RewriteFileTag(static_cast<FileStream &>(stream_), *fileName_, plan, tag.Bytes(), meter);
    return;
  }
  ProgressMeter meter(tag_.Progress, 10, plan.BytesToMove() + plan.newSize);
  tag_.StatusText = "Re-positioning audio data";
  MakeRoom(stream_, plan, meter);

  tag_.StatusText = "Writing new tag";
  CheckedSeek(stream_, start_);
  PutTag(stream_, meter);
  CutToNewEnd(stream_, plan);
}

uint16_t SaveRun::Run() {
  if (major_ == 255) major_ = tag_.MajorVersion;
  if (minor_ == 255) minor_ = tag_.MinorVersion;
  if (major_ != 3 && major_ != 4) return kBadVersion;
  if (minor_ != 0) return kBadRevision;
  if (Count() == 0) return kNoFrames;

  tag_.Progress = 0;
  tag_.StatusText = "Preparing tag";
  streamSize_ = CheckedSize(stream_);
  if (streamSize_ < start_) return kStartBeyondEnd;
  // A damaged header in the way is refused before any frame is converted,
  // so the tag object stays as it was too.
  const OldTag old = FindOldTag(stream_, start_, streamSize_);
  if (old.beyondEnd) return kOldTagBeyondEnd;
  CheckedSeek(stream_, start_);

  SpreadUnsync();
  if (!TidyFrames()) return kNoFrames;
  if (uint16_t failure = FillDataLengths()) return failure;
  ApplyCompression();
  if (uint16_t failure = CheckEncryption()) return failure;
  ApplyUnsync();
  if (uint16_t failure = CheckGrouping()) return failure;
  MatchDataLengths();

  oldSize_ = old.size;
  unsync_ = tag_.TagFlags & TagFlag::Unsynchronisation;
  crc_ = tag_.ExtendedFlags & ExtendedFlag::CRC;
  uint64_t size = SizeWithoutPadding();
  ChoosePadding(size);
  if (size - kTagHeaderSize >= 0x10000000) return kTooLarge;

  Write(RoomPlan{start_, streamSize_, oldSize_, size});

  const uint16_t result = warnings_;
  tag_.MajorVersion = major_;
  tag_.MinorVersion = minor_;
  tag_.TagFlags &= static_cast<uint8_t>(~TagFlag::Footer);
  tag_.TagSize = static_cast<uint32_t>(size);
  tag_.TagCRC = crcRegister_.Value();
  tag_.LastResult = result;
  tag_.TagStart = start_;
  // Frames that reads inflated went out compressed again where they ask for it.
  tag_.InflatedByReads = 0;
  tag_.Progress = 100;
  tag_.StatusText = "Save Complete";
  return result;
}

uint16_t FaultCode(const StreamFault &fault) {
  switch (fault.kind()) {
    case StreamFault::Kind::Read: return kReadError;
    case StreamFault::Kind::Write: return kWriteError;
    case StreamFault::Kind::Unreplaceable: return kProtected;
    case StreamFault::Kind::Busy: return kOpenFailed;
    case StreamFault::Kind::InputOutput: break;
  }
  return kInOutError;
}

// Every frame body that the load left in its file, read in before the file
// is written: 0, or the load's word for a file that no longer holds them
// (SONDRAL_OPEN_FAILED, SONDRAL_READ_ERROR), and then nothing is written.
uint16_t ReadBodiesLeftInFile(Tid3v2tag &tag) {
  try {
    tag.Frames.ReadSkippedBodies();
  } catch (const BodyUnavailable &unavailable) {
    return unavailable.loadWord;
  }
  return kSaved;
}

uint16_t RunSave(Tid3v2tag &tag, TagStream &stream, const std::string *fileName, uint8_t major, uint8_t minor,
                 uint32_t start) {
  try {
    return SaveRun(tag, stream, fileName, major, minor, start).Run();
  } catch (const StreamFault &fault) {
    return FaultCode(fault);
  }
}

}  // namespace

uint16_t Tid3v2tag::SaveTag(const std::string &fileName, uint8_t major, uint8_t minor, int64_t start) {
  return SaveTagToFile(*this, fileName, major, minor, start);
}

uint16_t Tid3v2tag::SaveTagToStream(TagStream &stream, uint8_t major, uint8_t minor, int64_t start) {
  return SaveTagToOpenStream(*this, stream, major, minor, start);
}

uint16_t SaveTagToFile(Tid3v2tag &tag, const std::string &fileName, uint8_t major, uint8_t minor,
                       int64_t start) {
  const bool ownFile = fileName == "=";
  const uint32_t offset = start >= 0 ? static_cast<uint32_t>(start) : ownFile ? tag.TagStart : 0;
  const std::string name = ownFile ? tag.FileName : fileName;
  if (SONDRAL_ERROR_OF(tag.LastResult) != SONDRAL_OK) return kTagHoldsError;
  if (!FileExists(name)) return kOpenFailed;
  if (FileIsProtected(name)) return kProtected;
  if (uint16_t failure = ReadBodiesLeftInFile(tag)) return failure;
  std::unique_ptr<FileStream> file = OpenToRewrite(name);
  if (!file) return kOpenFailed;
  uint16_t result = RunSave(tag, *file, &name, major, minor, offset);
  if (SONDRAL_ERROR_OF(result) == SONDRAL_OK) tag.FileName = name;
  return result;
}

uint16_t SaveTagToOpenStream(Tid3v2tag &tag, TagStream &stream, uint8_t major, uint8_t minor,
                             int64_t start) {
  const uint32_t offset = start >= 0 ? static_cast<uint32_t>(start) : tag.TagStart;
  if (SONDRAL_ERROR_OF(tag.LastResult) != SONDRAL_OK) return kTagHoldsError;
  if (uint16_t failure = ReadBodiesLeftInFile(tag)) return failure;
  return RunSave(tag, stream, nullptr, major, minor, offset);
}

}  // namespace sondral
