// Text frames: decoding a frame's text, bringing a frame into plain form
// before it is parsed, and reading and setting ordinary text frames (IDs
// that begin with T, TXXX excluded).
#include <string_view>

#include "id3v2/content_frames.h"
#include "id3v2/id3v2_tag.h"
#include "id3v2/text_decoding.h"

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

uint8_t Tid3v2tag::PrepareFrameForReading(uint32_t index) {
  TFrameRecord &frame = Frame(index);
  // Each step is asked for by WriteFlags, or by DataFlags when the data is in
  // a state no save request explains; each does nothing when the data is not
  // in the state it undoes. WriteFlags are left alone, so the next save
  // brings the frame back into the state they ask for.
  uint8_t wanted = frame.WriteFlags.Format | frame.DataFlags.Format;
  if (wanted & FrameFormat::Unsynchronisation) ResyncFrameData(index);
  if (wanted & FrameFormat::Encryption) return kContentEncrypted;
  if (wanted & FrameFormat::Compression) DecompressFrameData(index);
  if (frame.Data.empty()) return kContentEmpty;
  return kContentOk;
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
    content::ReplaceFrameContent(Frame(index), TextFrameBytes(text));
    return kContentOk;
  }
  if (text.empty()) return kContentOk;
  // An ID that begins with T but that the frame list cannot hold (a blank,
  // punctuation, a byte above 0x7F) is refused like any other ID: nothing
  // is written.
  index = AddFrame(id);
  if (index == 0) return kContentIdRefused;
  content::ReplaceFrameContent(Frame(index), TextFrameBytes(text));
  return kContentOk;
}

}  // namespace sondral
