// Comment (COMM) and user link (WXXX) frames. Several of each may exist;
// they are told apart by their description, comments also by language.
#include <cstring>
#include <string_view>
#include <vector>

#include "id3v2/content_frames.h"
#include "id3v2/frame_records.h"
#include "id3v2/id3v2_tag.h"
#include "id3v2/text_decoding.h"

namespace sondral {
namespace {

constexpr uint32_t kCommentDescriptionOffset = 4;  // encoding byte, 3 language bytes
constexpr uint32_t kLinkDescriptionOffset = 1;     // encoding byte

// A frame chosen by its description, and where its next field starts.
struct DescribedFrame {
  uint32_t index = 0;
  uint32_t nextField = 0;
  std::string description;
  std::string language;       // 3 bytes of a comment
  std::vector<uint8_t> inflated;  // the plain data of a compressed frame, until kept
  bool wasInflated = false;
  bool fromHead = false;  // read from the bytes an earlier look remembered
};

// Looks at the frame at index and decodes its description, without keeping
// the frame inflated (a frame that does not match costs no memory after the
// look). A single final NUL (the terminator of an ISO-8859-1 or UTF-8
// description) is not part of it.
uint8_t DecodeDescription(const std::vector<uint8_t> &bytes, uint32_t index, uint32_t offset,
                          DescribedFrame &frame) {
  uint8_t encoding = bytes[0];
  frame.language.clear();
  if (bytes.size() >= 4) frame.language.assign(reinterpret_cast<const char *>(bytes.data()) + 1, 3);
  uint32_t consumed = 0;
  frame.description.clear();
  uint8_t result = DecodeText(bytes.data(), static_cast<uint32_t>(bytes.size()), offset, false, encoding,
                              frame.description, consumed);
  if (!frame.description.empty() && frame.description.back() == '\0') frame.description.pop_back();
  frame.index = index;
  frame.nextField = offset + consumed;
  return result;
}

uint8_t ReadDescription(Tid3v2tag &tag, uint32_t index, uint32_t offset, DescribedFrame &frame) {
  // A compressed frame looked at before: its first plain bytes, kept from
  // that look, answer when the description ends inside them, so walking
  // past it again inflates nothing.
  const std::vector<uint8_t> *head = nullptr;
  bool whole = false;
  if (tag.LookedHead(index, head, whole)) {
    if (head->empty()) return kContentEmpty;
    if (whole || offset < head->size()) {
      const uint8_t result = DecodeDescription(*head, index, offset, frame);
      if (whole || frame.nextField < head->size()) {
        frame.fromHead = true;
        return result;
      }
    }
  }
  const std::vector<uint8_t> *bytes = nullptr;
  uint8_t result = tag.LookAtFrame(index, frame.inflated, bytes);
  if (result != kContentOk) return result;
  frame.wasInflated = bytes == &frame.inflated;
  return DecodeDescription(*bytes, index, offset, frame);
}

// Walks the frames with this ID in list order and stops at the first one
// whose description (and, for comments, language) matches. A frame whose
// description cannot be read ends the walk with that result: later frames
// of the kind are hidden until it is mended.
template <class Matches>
uint8_t FindDescribedFrame(Tid3v2tag &tag, std::string_view id, uint32_t descriptionOffset,
                           Matches matches, DescribedFrame &found) {
  for (uint32_t index = 1; index <= tag.Frames.Count(); ++index) {
    if (tag.PeekFrame(index).ID != id) continue;
    DescribedFrame frame;
    uint8_t result = ReadDescription(tag, index, descriptionOffset, frame);
    if (result != kContentOk) return result;
    if (matches(frame)) {
      // The frame read is kept plain, as every read leaves it.
      if (frame.fromHead) {
        result = tag.PrepareFrameForReading(index);
        if (result != kContentOk) return result;
        // No budget left to keep it inflated: it reads as a look without the
        // remembered bytes would, from the data as held.
        if (tag.Frame(index).DataFlags.HasFormat(FrameFormat::Compression)) {
          result = DecodeDescription(tag.Frame(index).Data, index, descriptionOffset, frame);
          if (result != kContentOk) return result;
          if (!matches(frame)) continue;
        }
      }
      if (frame.wasInflated) tag.KeepInflated(index, std::move(frame.inflated));
      found = std::move(frame);
      return kContentOk;
    }
  }
  return kContentNoMatch;
}

uint8_t FindComment(Tid3v2tag &tag, const std::string &description, const std::string &language,
                    DescribedFrame &found) {
  auto matches = [&](const DescribedFrame &frame) {
    if (frame.description != description) return false;
    if (language.size() != 3) return true;
    return frame.language == language;
  };
  return FindDescribedFrame(tag, "COMM", kCommentDescriptionOffset, matches, found);
}

uint8_t FindUserLink(Tid3v2tag &tag, const std::string &description, DescribedFrame &found) {
  auto matches = [&](const DescribedFrame &frame) { return frame.description == description; };
  return FindDescribedFrame(tag, "WXXX", kLinkDescriptionOffset, matches, found);
}

// A description followed by exactly one NUL.
void AppendDescription(std::string &bytes, const std::string &description) {
  bytes += description;
  if (description.empty() || description.back() != '\0') bytes += '\0';
}

std::vector<uint8_t> AsBytes(const std::string &bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> CommentBytes(const COMM &record) {
  std::string bytes(1, static_cast<char>(record.Encoding));
  bytes.append(record.Language.data(), record.Language.size());
  AppendDescription(bytes, record.Description);
  bytes += record.Text;
  return AsBytes(bytes);
}

std::vector<uint8_t> UserLinkBytes(const WXXX &record) {
  std::string bytes(1, static_cast<char>(record.Encoding));
  AppendDescription(bytes, record.Description);
  bytes += record.URL;
  return AsBytes(bytes);
}

// Encodings 0..3 may be written; the text itself is written as it is.
bool WritableEncoding(uint8_t encoding) { return encoding <= kEncodingUtf8; }

bool WritableLanguage(const std::array<char, 3> &language) {
  for (char c : language) {
    if (static_cast<uint8_t>(c) < 0x20) return false;
  }
  return true;
}

}  // namespace

uint8_t Tid3v2tag::GetComment(COMM &record, const std::string &description,
                              const std::string &language) {
  record.Text.clear();
  DescribedFrame found;
  uint8_t result = FindComment(*this, description, language, found);
  if (result != kContentOk) return result;
  const std::vector<uint8_t> &bytes = Frame(found.index).Data;
  uint8_t encoding = bytes[0];
  record.Encoding = encoding;
  std::memcpy(record.Language.data(), bytes.data() + 1, 3);
  record.Description = found.description;
  // CR and LF stay inside ISO-8859-1 comments.
  uint32_t consumed = 0;
  return DecodeFrameText(found.index, found.nextField, true, encoding, record.Text, consumed);
}

uint8_t Tid3v2tag::SetComment(const COMM &record, const std::string &description,
                              const std::string &language) {
  DescribedFrame found;
  uint8_t result = FindComment(*this, description, language, found);
  if (result == kContentNoMatch && record.Text.empty()) return kContentOk;
  if (result != kContentOk && result != kContentNoMatch) return result;
  if (!WritableEncoding(record.Encoding)) return kContentBadEncoding;
  if (!WritableLanguage(record.Language)) return kContentBadLanguage;
  if (result == kContentOk) {
    if (record.Text.empty()) {
      DeleteFrame(found.index);
      return kContentDeleted;
    }
    content::ReplaceFrameContent(PeekFrame(found.index), CommentBytes(record));
    return kContentOk;
  }
  uint32_t index = AddFrame("COMM");
  content::ReplaceFrameContent(PeekFrame(index), CommentBytes(record));
  return kContentOk;
}

uint8_t Tid3v2tag::GetUserLink(WXXX &record, const std::string &description) {
  record.URL.clear();
  DescribedFrame found;
  uint8_t result = FindUserLink(*this, description, found);
  if (result != kContentOk) return result;
  const std::vector<uint8_t> &bytes = Frame(found.index).Data;
  record.Encoding = bytes[0];
  record.Description = found.description;
  if (found.nextField >= bytes.size()) return kContentOk;
  // The URL is ISO-8859-1 whatever the encoding byte says: the byte governs
  // the description only.
  uint32_t consumed = 0;
  return DecodeFrameText(found.index, found.nextField, false, kEncodingLatin1, record.URL,
                         consumed);
}

uint8_t Tid3v2tag::SetUserLink(const WXXX &record, const std::string &description) {
  if (record.URL.empty()) return kContentEmpty;
  DescribedFrame found;
  uint8_t result = FindUserLink(*this, description, found);
  if (result != kContentOk && result != kContentNoMatch) return result;
  if (!WritableEncoding(record.Encoding)) return kContentBadEncoding;
  uint32_t index = result == kContentOk ? found.index : AddFrame("WXXX");
  content::ReplaceFrameContent(PeekFrame(index), UserLinkBytes(record));
  return kContentOk;
}

}  // namespace sondral
