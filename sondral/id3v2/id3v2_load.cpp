// LoadTag and LoadTagFromStream: the header check, both body parsers, the
// extended headers and the frame loop. The body comes through a ReadWindow,
// so memory stays bounded whatever the tag declares; every size read from
// the tag is checked against the body bytes that really exist before
// anything is allocated for it.
#include "id3v2_load.h"

#include <algorithm>
#include <vector>

#include "id3v2_read_window.h"
#include "id3v2/id3v2_tag.h"
#include "id3v2_tag_header.h"
#include "skipped_bodies.h"

namespace sondral {

using namespace load_result;

namespace {

// Thrown inside the body parser to stop it with an error code; the frames
// read so far stay.
struct BodyStop {
  uint16_t error;
};

constexpr uint8_t kMP3ePadding[4] = {0x4D, 0x50, 0x33, 0x65};
// A 2.3 frame may not end further than this from the tag's first byte.
constexpr uint64_t kMaxFrameEnd23 = 0x10000000;

class BodyParser {
 public:
  // bodySource: the file being read, whose large plain frame bodies may be
  // left there; null to read every body.
  BodyParser(Tid3v2tag &tag, TagStream &stream, uint64_t streamSize, const BodySource *bodySource)
      : tag_(tag), stream_(stream), streamSize_(streamSize), bodySource_(bodySource) {}

  // Parses flags, extended header and frames after the header; returns the
  // result word with the warnings given.
  uint16_t Run(const Id3v2Header &header, uint16_t warnings, ReadWindow::TagStart prefetch);

 private:
  void ReadExtendedHeader23(ReadWindow &window);
  void ReadExtendedHeader24(ReadWindow &window);
  void ClearExtendedHeader();
  void ReadFrames(ReadWindow &window);
  // Parses one frame after its 10 header bytes.
  void ReadFrame(ReadWindow &window, const uint8_t *frameHeader);
  // Whether the body of size bytes of a frame with this format byte stays
  // in the file.
  bool LeavesBody(uint32_t size, uint8_t format) const;
  void Take(ReadWindow &window, uint8_t *out, uint32_t count) {
    if (!window.Read(out, count)) throw BodyStop{kInconsistentBody};
    bodyRead_ += count;
  }
  void UpdateProgress(const ReadWindow &window) {
    uint64_t read = uint64_t{kId3v2HeaderSize} + window.BytesLoaded();
    tag_.Progress = static_cast<uint8_t>(read * 100 / (uint64_t{tag_.TagSize} + kId3v2HeaderSize));
  }

  Tid3v2tag &tag_;
  TagStream &stream_;
  uint64_t streamSize_;
  const BodySource *bodySource_;
  bool skipBodies_ = false;
  uint8_t major_ = 0;
  uint16_t warnings_ = 0;
  uint64_t bodyRead_ = 0;  // body bytes handed out by the window
};

uint16_t BodyParser::Run(const Id3v2Header &header, uint16_t warnings, ReadWindow::TagStart prefetch) {
  major_ = header.major;
  warnings_ = warnings;
  const uint8_t defined = major_ == 3 ? 0xE0 : 0xF0;
  tag_.TagFlags = header.flags & defined;
  if (header.flags & ~defined) warnings_ |= kWarnHeaderFlags;
  tag_.TagSize = header.size;
  if (streamSize_ < uint64_t{tag_.TagStart} + kId3v2HeaderSize + tag_.TagSize)
    return kTagBeyondEnd | warnings_;

  // Whole-tag unsynchronisation is undone here for 2.3 only; 2.4 frames
  // carry their own flag and keep their data as stored.
  const bool removeUnsync = major_ == 3 && (header.flags & kTagFlagUnsync);
  ReadWindow window(stream_, tag_.TagSize, removeUnsync, std::move(prefetch));
  // Bodies can be left in the file only where the file's bytes are the
  // frames' bytes, and only for a file whose state the load could record.
  skipBodies_ = bodySource_ && !removeUnsync && bodySource_->identity.size >= 0;
  UpdateProgress(window);
  try {
    const bool extended = (header.flags & kTagFlagExtendedHeader) != 0;
    if (extended && major_ == 3 && window.BytesLeft() > 10)
      ReadExtendedHeader23(window);
    else if (extended && major_ == 4 && window.BytesLeft() > 6)
      ReadExtendedHeader24(window);
    else
      ClearExtendedHeader();
    tag_.ClearFrames();
    if (skipBodies_) tag_.Frames.SetBodySource(*bodySource_);
    ReadFrames(window);
  } catch (const BodyStop &stop) {
    return stop.error | warnings_;
  }
  return warnings_;
}

void BodyParser::ClearExtendedHeader() {
  tag_.ExtendedHeaderSize = 0;
  tag_.PaddingSize = 0;
  tag_.TagCRC = 0;
  tag_.Restrictions = 0;
  tag_.ExtendedFlags &= static_cast<uint8_t>(~(ExtendedFlag::Update | ExtendedFlag::CRC | ExtendedFlag::Restrictions));
}

void BodyParser::ReadExtendedHeader23(ReadWindow &window) {
  uint8_t e[10];
  Take(window, e, sizeof e);
  tag_.ExtendedHeaderSize = BigEndian32(e);
  const bool crc = (e[4] & 0x80) != 0;
  tag_.ExtendedFlags = crc ? ExtendedFlag::CRC : 0;
  if ((e[4] & 0x7F) || e[5]) warnings_ |= kWarnExtendedFlags;
  tag_.PaddingSize = BigEndian32(e + 6);
  tag_.Restrictions = 0;
  tag_.TagCRC = 0;
  // Only the standard layout with CRC (10 bytes after the size) carries
  // one; the bytes of any other size are taken for frames.
  if (crc && tag_.ExtendedHeaderSize == 10) {
    uint8_t c[4];
    Take(window, c, sizeof c);
    tag_.TagCRC = BigEndian32(c);
  }
}

void BodyParser::ReadExtendedHeader24(ReadWindow &window) {
  uint8_t sizeBytes[4];
  Take(window, sizeBytes, sizeof sizeBytes);
  const uint32_t size = SyncSafe28(sizeBytes);
  tag_.ExtendedHeaderSize = size;
  if (size < 6 || size - 4 > window.BytesLeft()) throw BodyStop{kInconsistentBody};
  std::vector<uint8_t> e(size);
  std::copy(sizeBytes, sizeBytes + 4, e.begin());
  Take(window, e.data() + 4, size - 4);

  const uint32_t flagBytes = e[4];
  if (flagBytes == 0) throw BodyStop{kInconsistentBody};
  const uint8_t flags = e[5];
  tag_.PaddingSize = 0;
  tag_.TagCRC = 0;
  tag_.Restrictions = 0;
  tag_.ExtendedFlags = flags & (ExtendedFlag::Update | ExtendedFlag::CRC | ExtendedFlag::Restrictions);
  if ((flags & 0x8F) || flagBytes > 1) warnings_ |= kWarnExtendedFlags;

  // Flag data: for each flag set, a length byte and that many bytes, in
  // the order of the flag bits. An item reaching past the extended header
  // makes the body inconsistent.
  uint64_t pos = 5 + uint64_t{flagBytes};
  auto item = [&](uint32_t &length) -> const uint8_t * {
    if (pos >= size) throw BodyStop{kInconsistentBody};
    length = e[pos];
    if (pos + 1 + length > size) throw BodyStop{kInconsistentBody};
    const uint8_t *data = e.data() + pos + 1;
    pos += 1 + length;
    return data;
  };
  uint32_t length = 0;
  if (flags & 0x80) item(length);
  if (flags & ExtendedFlag::Update) item(length);
  if (flags & ExtendedFlag::CRC) {
    const uint8_t *d = item(length);
    if (length < 5) throw BodyStop{kInconsistentBody};
    uint64_t crc = 0;
    for (int i = 0; i < 5; ++i) crc = (crc << 7) | (d[i] & 0x7Fu);
    tag_.TagCRC = static_cast<uint32_t>(crc);
  }
  if (flags & ExtendedFlag::Restrictions) {
    const uint8_t *d = item(length);
    if (length < 1) throw BodyStop{kInconsistentBody};
    tag_.Restrictions = d[0];
  }
}

bool IsPadding(const uint8_t *bytes, uint32_t count) {
  if (count >= 4 && std::equal(kMP3ePadding, kMP3ePadding + 4, bytes)) return true;
  return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

void BodyParser::ReadFrames(ReadWindow &window) {
  for (;;) {
    // The next frame header and a little more into the window first: with
    // unsynchronisation removed, only the bytes already loaded are counted
    // exactly, so near the body's end they must all be loaded.
    window.Prefetch(2 * kId3v2HeaderSize);
    if (window.BytesLeft() == 0) return;
    uint8_t frameHeader[kId3v2HeaderSize];
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(kId3v2HeaderSize, window.BytesLeft()));
    Take(window, frameHeader, count);
    const uint64_t left = window.BytesLeft();

    if (IsPadding(frameHeader, count)) {
      if (left == 0) {
        tag_.PaddingSize = count;
      } else {
        const uint64_t found64 = count + left;
        const uint32_t found = static_cast<uint32_t>(found64);
        if (major_ == 4 || tag_.PaddingSize == 0)
          tag_.PaddingSize = found;
        else if (tag_.PaddingSize != found)
          warnings_ |= kWarnPaddingSize;
      }
      return;
    }
    // A frame header cut off by the end of the tag, or a frame with no data
    // at its very end: tolerated only when an extended header declared
    // padding.
    if (left == 0) {
      if (tag_.PaddingSize == 0) throw BodyStop{kInconsistentBody};
      return;
    }
    ReadFrame(window, frameHeader);
    UpdateProgress(window);
  }
}

void BodyParser::ReadFrame(ReadWindow &window, const uint8_t *h) {
  const uint32_t index = tag_.AddFrame(std::string(reinterpret_cast<const char *>(h), 4));
  if (index == 0) throw BodyStop{kBadFrameId};
  TFrameRecord &frame = tag_.Frames.Peek(index);

  uint32_t size = major_ == 3 ? BigEndian32(h + 4) : SyncSafe28(h + 4);
  if (size > window.BytesLeft()) throw BodyStop{kInconsistentBody};
  if (major_ == 3 && kId3v2HeaderSize + bodyRead_ + size > kMaxFrameEnd23) throw BodyStop{kInconsistentBody};

  uint8_t status, format;
  uint32_t extra = 0;
  if (major_ == 3) {
    // 2.3 flags moved to the 2.4 layout that the frame list holds.
    status = static_cast<uint8_t>(h[8] >> 1);
    format = 0;
    if (h[9] & 0x20) format |= FrameFormat::Grouping;
    if (h[9] & 0x80) format |= FrameFormat::Compression | FrameFormat::DataLengthIndicator;
    if (h[9] & 0x40) format |= FrameFormat::Encryption;
    extra = ((format & FrameFormat::Compression) ? 4 : 0) + ((format & FrameFormat::Encryption) ? 1 : 0) +
            ((format & FrameFormat::Grouping) ? 1 : 0);
  } else {
    status = h[8];
    format = h[9];
    extra = ((format & FrameFormat::Grouping) ? 1 : 0) + ((format & FrameFormat::Encryption) ? 1 : 0) +
            ((format & FrameFormat::DataLengthIndicator) ? 4 : 0);
  }
  frame.DataFlags = TFrameFlags{status, format};
  frame.WriteFlags = frame.DataFlags;
  // Extra header bytes that do not fit into the frame's size would leave
  // a negative data size.
  if (extra > size) throw BodyStop{kInconsistentBody};

  uint8_t b[4];
  if (major_ == 3) {
    if (format & FrameFormat::Compression) { Take(window, b, 4); frame.DataLength = BigEndian32(b); }
    if (format & FrameFormat::Encryption) { Take(window, b, 1); frame.EncryptionMethod = b[0]; }
    if (format & FrameFormat::Grouping) { Take(window, b, 1); frame.GroupID = b[0]; }
  } else {
    if (format & FrameFormat::Grouping) { Take(window, b, 1); frame.GroupID = b[0]; }
    if (format & FrameFormat::Encryption) { Take(window, b, 1); frame.EncryptionMethod = b[0]; }
    if (format & FrameFormat::DataLengthIndicator) { Take(window, b, 4); frame.DataLength = SyncSafe28(b); }
  }
  size -= extra;
  if (LeavesBody(size, format)) {
    frame.InFile = {uint64_t{tag_.TagStart} + kId3v2HeaderSize + window.BodyOffset(), size};
    window.Skip(size);
    bodyRead_ += size;
    return;
  }
  std::vector<uint8_t> &data = frame.Data;
  data.resize(size);
  try {
    Take(window, data.data(), size);
  } catch (const BodyStop &) {
    data.clear();  // the body ended inside the frame
    throw;
  }
}

bool BodyParser::LeavesBody(uint32_t size, uint8_t format) const {
  // Only plain bodies: the rare compressed, encrypted or unsynchronised
  // frame is read whole, as it always was.
  constexpr uint8_t kConverted = FrameFormat::Compression | FrameFormat::Encryption | FrameFormat::Unsynchronisation;
  return skipBodies_ && size >= kSkippedBodyMinimum && !(format & kConverted);
}

uint16_t LoadCore(Tid3v2tag &tag, TagStream &stream, uint32_t start, uint64_t streamSize,
                  const BodySource *bodySource) {
  tag.Loaded = false;
  tag.Progress = 0;
  tag.StatusText = "Loading tag";
  if (streamSize - start < kId3v2HeaderSize) return kNoTag;
  // The header and the start of the body in one read, and the body's own
  // reads go on where it stopped. A read that came short is a read error,
  // whatever it brought.
  ReadWindow::TagStart prefetch = ReadWindow::ReadAhead(stream, streamSize - start);
  Id3v2Header header;
  if (prefetch.loaded < kId3v2HeaderSize || !ParseId3v2Header(prefetch.buffer.get(), header))
    return prefetch.Complete() ? kNoTag : kReadError;
  tag.MajorVersion = header.major;
  tag.MinorVersion = header.revision;
  tag.TagStart = start;
  if (!prefetch.Complete()) {
    // A tag is there, but it could not be read: what the object holds must
    // not be saved over it.
    tag.LastResult = kReadError;
    return kReadError;
  }
  if (header.major != 3 && header.major != 4) return kUnsupportedVersion;
  if (header.revision != 0 && !tag.AcceptRevisions) return kRevisionRefused;
  const uint16_t warnings = header.revision != 0 ? kWarnRevision : 0;

  uint16_t word;
  try {
    word = BodyParser(tag, stream, streamSize, bodySource).Run(header, warnings, std::move(prefetch));
  } catch (const StreamFailure &failure) {
    // The tag in the stream could not be read whole: what the object holds
    // now must not be saved over it, so saving stays blocked until a later
    // load succeeds.
    tag.LastResult = static_cast<uint16_t>(failure.code << 8);
    throw;
  } catch (...) {
    tag.LastResult = kInOutError;
    throw;
  }
  tag.LastResult = word;
  tag.Loaded = true;
  tag.Progress = 100;
  tag.StatusText = "Load Complete";
  return word;
}

// Whether a load's result word says that the stream failed under it: the
// tag there was not read, so the frames the object holds are not the file's.
bool IsStreamError(uint16_t word) {
  const uint16_t error = SONDRAL_ERROR_OF(word);
  return error != kOk && error < kStartBeyondEnd && error != kOpenFailed;
}

uint16_t LoadUnguarded(Tid3v2tag &tag, TagStream &stream, int64_t start, const std::string &fileName,
                       int64_t position, const BodySource *bodySource) {
  // Offsets inside the engine are 32-bit: the low half of start is used.
  const uint32_t offset = static_cast<uint32_t>(start);
  try {
    const int64_t size = stream.Size();
    if (size < 0) return kInOutError;
    if (static_cast<uint64_t>(size) <= offset) return kStartBeyondEnd;
    if (position != offset && stream.Seek(offset, SeekOrigin::Begin) != offset) return kInOutError;
    tag.FileName = fileName;
    return LoadCore(tag, stream, offset, static_cast<uint64_t>(size), bodySource);
  } catch (const StreamFailure &failure) {
    return static_cast<uint16_t>(failure.code << 8);
  }
}

}  // namespace

uint16_t LoadTagFromOpenStream(Tid3v2tag &tag, TagStream &stream, int64_t start,
                               const std::string &fileName, int64_t position, const BodySource *bodySource) {
  uint16_t word;
  try {
    word = LoadUnguarded(tag, stream, start, fileName, position, bodySource);
  } catch (...) {
    tag.LastResult = kInOutError;  // memory ran out: nothing of the tag is known
    throw;
  }
  // Any failure of the stream, from its size and the first read of the
  // header to the last frame, blocks saving and removal through this object
  // until a later load succeeds: a save would otherwise write what the object
  // holds (another file's frames, or none) over a tag nobody has read.
  if (IsStreamError(word)) tag.LastResult = word;
  return word;
}

uint16_t Tid3v2tag::LoadTag(const std::string &fileName, int64_t start) {
  // A file that does not exist cannot be opened either: both are 0x01.
  auto file = FileStream::Open(fileName, FileStream::Mode::Read);
  if (!file) return kOpenFailed;
  // Large frame bodies may stay in the file, to be read from it as it is now.
  const BodySource source{fileName, file->Identity()};
  return LoadTagFromOpenStream(*this, *file, start, fileName, 0, &source);  // a new file stands at 0
}

uint16_t Tid3v2tag::LoadTagFromStream(TagStream &stream, int64_t start) {
  return LoadTagFromOpenStream(*this, stream, start, std::string());
}

}  // namespace sondral
