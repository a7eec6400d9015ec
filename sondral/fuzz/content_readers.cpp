#include "content_readers.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "id3v2/frame_content_result.h"
#include "id3v2/frame_records.h"
#include "id3v2/genre.h"
#include "id3v2/id3v2_picture.h"
#include "id3v2/raw_data_result.h"
#include "io/tag_stream.h"

namespace sondral::fuzz {
namespace {

// A broken rule is a finding: stop here so the fuzzer keeps the input.
void Require(bool holds) {
  if (!holds) std::abort();
}

bool IsContentResult(uint8_t code) {
  return code <= kContentEncrypted && code != kContentBadEncoding && code != kContentBadLanguage;
}

// The text of the first frame with this ID, read twice: the first read
// leaves the frame plain, which must not change what a second read sees.
void ReadText(Tid3v2tag &tag, const std::string &id) {
  std::string first, second;
  uint8_t result = tag.GetTextFrame(id, first);
  Require(IsContentResult(result));
  Require(tag.GetTextFrame(id, second) == result && second == first);
  ResolveGenreText(first);
}

// A text field decoded where the readers decode it, with both line-break
// modes; it never claims more bytes than the frame holds after its start.
void DecodeField(Tid3v2tag &tag, uint32_t index, uint32_t start) {
  const std::vector<uint8_t> &data = tag.Frame(index).Data;
  if (data.empty()) return;
  for (bool lineBreaks : {false, true}) {
    std::string text;
    uint32_t consumed = 0;
    uint8_t result = tag.DecodeFrameText(index, start, lineBreaks, data[0], text, consumed);
    Require(IsContentResult(result));
    Require(start >= data.size() ? consumed == 0 : consumed <= data.size() - start);
  }
}

// The description of a comment or link frame as the lookups compare it.
bool DescriptionOf(Tid3v2tag &tag, uint32_t index, uint32_t offset, std::string &description) {
  if (tag.PrepareFrameForReading(index) != kContentOk) return false;
  uint32_t consumed = 0;
  const std::vector<uint8_t> &data = tag.Frame(index).Data;
  if (tag.DecodeFrameText(index, offset, false, data[0], description, consumed) != kContentOk) {
    return false;
  }
  if (!description.empty() && description.back() == '\0') description.pop_back();
  return true;
}

void ReadComment(Tid3v2tag &tag, uint32_t index) {
  std::string description;
  if (!DescriptionOf(tag, index, 4, description)) return;
  const std::vector<uint8_t> &data = tag.Frame(index).Data;
  std::string language(data.begin() + 1, data.begin() + 4);
  COMM record;
  Require(IsContentResult(tag.GetComment(record, description, language)));
  Require(IsContentResult(tag.GetComment(record, description, "None")));
}

void ReadUserLink(Tid3v2tag &tag, uint32_t index) {
  std::string description;
  if (!DescriptionOf(tag, index, 1, description)) return;
  WXXX record;
  Require(IsContentResult(tag.GetUserLink(record, description)));
}

// The picture goes to a memory stream, as ID3v2_GetAlbumPictureStream writes
// it to a client's; the image must lie inside the frame's data.
void ReadPicture(Tid3v2tag &tag, int32_t index) {
  LocatedPicture picture = LocateAlbumPicture(tag, index);
  Require(picture.format >= 0 && picture.format <= 4);
  if (!picture.found) return;
  uint32_t frameIndex = index == 0 ? tag.FindFrame("APIC") : static_cast<uint32_t>(index);
  const std::vector<uint8_t> &data = tag.Frame(frameIndex).Data;
  Require(picture.image >= data.data() && picture.size <= data.size() &&
          picture.image + picture.size == data.data() + data.size());
  MemoryStream target;
  Require(target.WriteExactly(picture.image, static_cast<uint32_t>(picture.size)));
}

// The raw bytes come out exactly as the frame holds them, and only in range.
void ReadRawData(Tid3v2tag &tag, uint32_t index) {
  MemoryStream target;
  Require(tag.ReadFrameData(index, target) == kRawOk);
  Require(target.Bytes() == tag.Frame(index).Data);
  MemoryStream untouched;
  Require(tag.ReadFrameData(0, untouched) == kRawBadIndex && untouched.Size() == 0);
  Require(tag.ReadFrameData(tag.Frames.Count() + 1, untouched) == kRawBadIndex);
}

}  // namespace

void ReadTagContent(Tid3v2tag &tag) {
  COMM comment;
  Require(IsContentResult(tag.GetComment(comment, "", "None")));
  WXXX link;
  Require(IsContentResult(tag.GetUserLink(link, "")));
  if (tag.FindFrame("TCON") != 0) ReadText(tag, "TCON");
  ReadPicture(tag, 0);
  // IDs the text read refuses, whatever frames the tag holds.
  for (const char *id : {"TXXX", "COMM", "tit2", "TIT"}) {
    std::string text;
    Require(tag.GetTextFrame(id, text) == kContentIdRefused && text.empty());
  }
}

void ReadFrameContent(Tid3v2tag &tag, uint32_t index) {
  const std::string id = tag.Frame(index).ID;
  ReadText(tag, id);
  if (id == "COMM") {
    ReadComment(tag, index);
  } else if (id == "WXXX") {
    ReadUserLink(tag, index);
  }
  ReadPicture(tag, static_cast<int32_t>(index));
  ReadRawData(tag, index);
  DecodeField(tag, index, 1);
  if (id == "COMM") DecodeField(tag, index, 4);
}

}  // namespace sondral::fuzz
