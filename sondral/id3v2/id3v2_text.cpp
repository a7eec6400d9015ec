// Text frames: decoding a frame's text, bringing a frame into plain form
// before it is parsed, and reading and setting ordinary text frames (IDs
// that begin with T, TXXX excluded).
#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "id3v2/content_frames.h"
#include "id3v2/id3v2_tag.h"
#include "id3v2/text_decoding.h"
#include "id3v2/zlib_buffer.h"
#include "sondral.h"

namespace sondral {
namespace {

bool IsPlainTextFrameId(std::string_view id) {
  return id.size() == 4 && id[0] == 'T' && id != "TXXX";
}

std::vector<uint8_t> TextFrameBytes(const std::string &text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() + 1);
  bytes.push_back(kEncodingLatin1);
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

}  // namespace

uint8_t Tid3v2tag::DecodeFrameText(uint32_t index, uint32_t start, bool lineBreaks,
                                   uint8_t encoding, std::string &text, uint32_t &consumed) {
  const std::vector<uint8_t> &bytes = Frame(index).Data;
  return DecodeText(bytes.data(), static_cast<uint32_t>(bytes.size()), start, lineBreaks,
                    encoding, text, consumed);
}

uint64_t Tid3v2tag::InflationBudget() const {
  constexpr uint64_t kTagMultiple = 16;
  constexpr uint64_t kFloor = 1 << 20;
  if (TagSize == 0) return SONDRAL_MAX_INFLATED_SIZE;
  const uint64_t tagBytes = uint64_t{TagSize} + 10;
  return std::min<uint64_t>(SONDRAL_MAX_INFLATED_SIZE, std::max(kFloor, kTagMultiple * tagBytes));
}

// Plain bytes a read remembers of a compressed frame it did not keep inflated.
constexpr size_t kMemoHead = 512;

uint8_t Tid3v2tag::LookAtFrame(uint32_t index, std::vector<uint8_t> &inflated,
                               const std::vector<uint8_t> *&bytes) {
  TFrameRecord &frame = Frame(index);
  inflated.clear();
  bytes = &frame.Data;
  // Each step is asked for by WriteFlags, or by DataFlags when the data is in
  // a state no save request explains; each does nothing when the data is not
  // in the state it undoes. WriteFlags are left alone, so the next save
  // brings the frame back into the state they ask for.
  uint8_t wanted = frame.WriteFlags.Format | frame.DataFlags.Format;
  if (wanted & FrameFormat::Unsynchronisation) ResyncFrameData(index);
  if (wanted & FrameFormat::Encryption) return kContentEncrypted;
  const uint8_t held = frame.DataFlags.Format;
  if ((wanted & FrameFormat::Compression) && (held & FrameFormat::Compression) &&
      !(held & (FrameFormat::Encryption | FrameFormat::Unsynchronisation))) {
    const uint64_t budget = InflationBudget();
    const uint64_t left = budget > InflatedByReads ? budget - InflatedByReads : 0;
    const auto size = static_cast<uint32_t>(frame.Data.size());
    const auto crc = static_cast<uint32_t>(crc32(0, frame.Data.data(), size));
    TFrameRecord::InflationMemo &memo = frame.Memo;
    const bool sameData = memo.known && memo.size == size && memo.dataLength == frame.DataLength && memo.crc == crc;
    if (!(sameData && memo.refused && memo.budgetLeft >= left)) {
      try {
        inflated = ZDecompressBuffer(frame.Data, frame.DataLength, left);
        bytes = &inflated;
        memo = {true, size, frame.DataLength, crc, false, 0, {}, inflated.size() <= kMemoHead};
        memo.head.assign(inflated.begin(), inflated.begin() + std::min<size_t>(inflated.size(), kMemoHead));
      } catch (const EZlibError &) {
        inflated.clear();
        memo = {true, size, frame.DataLength, crc, true, left, {}, false};
      } catch (const std::bad_alloc &) {
        inflated.clear();
      }
    }
  }
  if (bytes->empty()) return kContentEmpty;
  return kContentOk;
}

bool Tid3v2tag::LookedHead(uint32_t index, const std::vector<uint8_t> *&head, bool &whole) {
  TFrameRecord &frame = Frame(index);
  const uint8_t wanted = frame.WriteFlags.Format | frame.DataFlags.Format;
  const uint8_t held = frame.DataFlags.Format;
  const TFrameRecord::InflationMemo &memo = frame.Memo;
  if (!memo.known || memo.refused || !(held & FrameFormat::Compression) ||
      (wanted & (FrameFormat::Encryption | FrameFormat::Unsynchronisation)))
    return false;
  const auto size = static_cast<uint32_t>(frame.Data.size());
  if (memo.size != size || memo.dataLength != frame.DataLength ||
      memo.crc != static_cast<uint32_t>(crc32(0, frame.Data.data(), size)))
    return false;
  head = &memo.head;
  whole = memo.whole;
  return true;
}

void Tid3v2tag::KeepInflated(uint32_t index, std::vector<uint8_t> &&inflated) {
  TFrameRecord &frame = Frame(index);
  if (!frame.DataFlags.HasFormat(FrameFormat::Compression)) return;
  InflatedByReads += inflated.size();
  frame.DataLength = 0;
  frame.Data = std::move(inflated);
  frame.DataFlags.SetFormat(FrameFormat::Compression, false);
}

uint8_t Tid3v2tag::PrepareFrameForReading(uint32_t index) {
  std::vector<uint8_t> inflated;
  const std::vector<uint8_t> *bytes = nullptr;
  const uint8_t result = LookAtFrame(index, inflated, bytes);
  if (bytes == &inflated) KeepInflated(index, std::move(inflated));
  return result;
}

uint8_t Tid3v2tag::GetTextFrame(const std::string &id, std::string &text) {
  text.clear();
  if (!IsPlainTextFrameId(id)) return kContentIdRefused;
  uint32_t index = FindFrame(id);
  if (index == 0) return kContentNoMatch;
  uint8_t result = PrepareFrameForReading(index);
  if (result != kContentOk) return result;
  uint8_t encoding = Frame(index).Data[0];
  uint32_t consumed = 0;
  return DecodeFrameText(index, 1, false, encoding, text, consumed);
}

uint8_t Tid3v2tag::SetTextFrame(const std::string &id, const std::string &text) {
  if (!IsPlainTextFrameId(id)) return kContentIdRefused;
  uint32_t index = FindFrame(id);
  if (index != 0) {
    if (text.empty()) {
      DeleteFrame(index);
      return kContentDeleted;
    }
    content::ReplaceFrameContent(PeekFrame(index), TextFrameBytes(text));
    return kContentOk;
  }
  if (text.empty()) return kContentOk;
  // An ID that begins with T but that the frame list cannot hold (a blank,
  // punctuation, a byte above 0x7F) is refused like any other ID: nothing
  // is written.
  index = AddFrame(id);
  if (index == 0) return kContentIdRefused;
  content::ReplaceFrameContent(PeekFrame(index), TextFrameBytes(text));
  return kContentOk;
}

}  // namespace sondral
