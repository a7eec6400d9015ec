// The frame-content exports: text frames, comments and links, pictures,
// genre and raw frame data. Each converts its arguments, calls one
// operation of the tag and turns any failure inside into its failure value.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "id3v2/frame_content_result.h"
#include "id3v2/frame_records.h"
#include "id3v2/genre.h"
#include "id3v2/id3v2_picture.h"
#include "id3v2/id3v2_tag.h"
#include "id3v2/raw_data_result.h"
#include "io/tag_stream.h"
#include "sondral.h"
#include "tag_handle.h"

namespace {

using sondral::TagHandle;
using sondral::Tid3v2tag;

// Gives null for a handle FromHandle does not accept, and every export checks for that before
// touching the tag.
TagHandle<Tid3v2tag> *Handle(SondralHandle handle) {
  return sondral::FromHandle<Tid3v2tag>(handle);
}

// A null argument reads as the empty text.
std::string TextIn(const char *text) { return text ? std::string(text) : std::string(); }

// What a client sees of a text: everything before its first NUL.
std::string UpToNul(const std::string &text) { return text.substr(0, text.find('\0')); }

// A shared static buffer that ID3v2_GetAsciiText returns instead of null for a null handle or an
// exception.
char *EmptyText() {
  static char empty[1] = "";
  return empty;
}

// Result codes of the comment and link setters travel as signed 8-bit
// numbers: 255 (deleted) becomes -1.
int32_t AsSigned8(uint8_t code) { return static_cast<int8_t>(code); }

// Returned by the comment and link setters for a null handle or any exception.
constexpr int32_t kSetterInternalFailure = -2;
// Size of the block ID3v2_GetGenre hands out: up to 29 characters plus the NUL.
constexpr uint32_t kGenreBlockSize = 30;

}  // namespace

extern "C" {

// ---- Text frames -----------------------------------------------------------

char *SONDRAL_CALL ID3v2_GetAsciiText(SondralHandle handle, const char *frameId) {
  auto *h = Handle(handle);
  if (!h) return EmptyText();
  try {
    std::string text;
    // The result of GetTextFrame is ignored; whatever it leaves in text, possibly empty, is handed
    // out, cut at its first NUL.
    h->tag.GetTextFrame(TextIn(frameId), text);
    return h->texts.Hand(UpToNul(text));
  } catch (...) {
    return EmptyText();
  }
}

SondralBool SONDRAL_CALL ID3v2_SetAsciiText(SondralHandle handle, const char *frameId,
                                            const char *text) {
  auto *h = Handle(handle);
  if (!h) return 0;
  try {
    // Any result other than kContentOk gives 0, so the client cannot tell the kinds of failure
    // apart.
    return h->tag.SetTextFrame(TextIn(frameId), TextIn(text)) == sondral::kContentOk ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// ---- Comments and links ------------------------------------------------------

char *SONDRAL_CALL ID3v2_GetCOMM(SondralHandle handle) {
  auto *h = Handle(handle);
  if (!h) return nullptr;
  try {
    sondral::COMM record;
    // Only the comment with an empty description is read. Unlike the ASCII getter, a null handle
    // or an exception gives null here.
    h->tag.GetComment(record, "", "None");
    return h->texts.Hand(UpToNul(record.Text));
  } catch (...) {
    return nullptr;
  }
}

int32_t SONDRAL_CALL ID3v2_SetCOMM(SondralHandle handle, const char *comment,
                                   const char *description) {
  auto *h = Handle(handle);
  if (!h) return kSetterInternalFailure;
  try {
    sondral::COMM record;
    // Comments are always written with encoding 0 (ISO-8859-1) and the language ENG.
    record.Encoding = 0;
    record.Language = {'E', 'N', 'G'};
    record.Description = TextIn(description);
    record.Text = TextIn(comment);
    return AsSigned8(h->tag.SetComment(record, record.Description, "None"));
  } catch (...) {
    return kSetterInternalFailure;
  }
}

char *SONDRAL_CALL ID3v2_GetWXXX(SondralHandle handle) {
  auto *h = Handle(handle);
  if (!h) return nullptr;
  try {
    sondral::WXXX record;
    // Reads the user link with an empty description and returns only its URL; a null handle or an
    // exception gives null.
    h->tag.GetUserLink(record, "");
    return h->texts.Hand(UpToNul(record.URL));
  } catch (...) {
    return nullptr;
  }
}

int32_t SONDRAL_CALL ID3v2_SetWXXX(SondralHandle handle, const char *url) {
  auto *h = Handle(handle);
  if (!h) return kSetterInternalFailure;
  try {
    sondral::WXXX record;
    // Written as encoding 0 with an empty description.
    record.Encoding = 0;
    record.URL = TextIn(url);
    return AsSigned8(h->tag.SetUserLink(record, ""));
  } catch (...) {
    return kSetterInternalFailure;
  }
}

// ---- Pictures ----------------------------------------------------------------

SondralBool SONDRAL_CALL ID3v2_AddAlbumPicture(SondralHandle handle, const char *pictureFileName,
                                               int32_t format) {
  auto *h = Handle(handle);
  if (!h) return 0;
  try {
    return sondral::AddAlbumPicture(h->tag, TextIn(pictureFileName), format) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t SONDRAL_CALL ID3v2_GetAlbumPicture(SondralHandle handle, int32_t index,
                                           const char *targetFileName) {
  auto *h = Handle(handle);
  if (!h) return 0;
  try {
    sondral::LocatedPicture picture = sondral::LocateAlbumPicture(h->tag, index);
    // The target file is made even when there is no picture: it is then empty.
    auto file = sondral::FileStream::Open(TextIn(targetFileName), sondral::FileStream::Mode::Create);
    // Writes picture.size bytes. It returns the picture's format, or 0 for an open or write
    // failure, a null handle or an exception.
    if (!file || !file->WriteExactly(picture.image, static_cast<uint32_t>(picture.size))) return 0;
    return picture.format;
  } catch (...) {
    return 0;
  }
}

int32_t SONDRAL_CALL ID3v2_GetAlbumPictureStream(SondralHandle handle, int32_t index,
                                                 SondralStream *stream) {
  auto *h = Handle(handle);
  if (!h || !stream) return 0;
  try {
    sondral::LocatedPicture picture = sondral::LocateAlbumPicture(h->tag, index);
    // Unlike the file version, a missing picture leaves the client stream untouched and returns 0.
    if (!picture.found) return 0;
    sondral::ClientStream client(stream);
    // Written from the start of the stream; bytes beyond the picture stay.
    if (client.Seek(0, sondral::SeekOrigin::Begin) != 0 ||
        !client.WriteExactly(picture.image, static_cast<uint32_t>(picture.size))) {
      return 0;
    }
    return picture.format;
  } catch (...) {
    return 0;
  }
}

// ---- Genre ---------------------------------------------------------------------

char *SONDRAL_CALL ID3v2_GetGenre(SondralHandle handle) {
  auto *h = Handle(handle);
  if (!h) return nullptr;
  char *block = nullptr;
  try {
    // The block is taken first, holding "Unknown", which is what the client gets when there is no
    // TCON frame or when reading it throws. A failure of Hand itself leaves block null.
    block = h->texts.Hand("Unknown", kGenreBlockSize);
    if (h->tag.FindFrame("TCON") == 0) return block;
    std::string text;
    h->tag.GetTextFrame("TCON", text);
    text = sondral::ResolveGenreText(std::move(text));
    // Longer genre texts are cut to 29 bytes so the NUL fits: a 40-byte text keeps its first 29.
    size_t length = std::min<size_t>(text.size(), kGenreBlockSize - 1);
    std::memcpy(block, text.data(), length);
    block[length] = '\0';
    return block;
  } catch (...) {
    return block;
  }
}

// ---- Raw frame data --------------------------------------------------------------

int32_t SONDRAL_CALL ID3v2_GetFrameData(SondralHandle handle, int32_t index,
                                        SondralStream **stream) {
  auto *h = Handle(handle);
  if (!h) return sondral::kRawInternalFailure;
  try {
    sondral::MemoryStream scratch;
    // A negative index reads frame 0, here and in the other raw-data exports.
    int32_t code = h->tag.ReadFrameData(index < 0 ? 0 : static_cast<uint32_t>(index), scratch);
    // The frame is read into memory first, so the client stream is written only after a successful
    // read. A read failure is reported even when no stream was given.
    if (code != sondral::kRawOk) return code;
    if (!stream || !*stream) return sondral::kRawStreamFailed;
    // Appended at the client stream's current position; it is not rewound.
    sondral::ClientStream client(*stream);
    const std::vector<uint8_t> &bytes = scratch.Bytes();
    if (!client.WriteExactly(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
      return sondral::kRawStreamFailed;
    }
    return sondral::kRawOk;
  } catch (...) {
    return sondral::kRawInternalFailure;
  }
}

int32_t SONDRAL_CALL ID3v2_SetFrameData(SondralHandle handle, int32_t index,
                                        SondralStream **stream) {
  auto *h = Handle(handle);
  if (!h) return sondral::kRawInternalFailure;
  try {
    if (!stream || !*stream) return sondral::kRawStreamFailed;
    sondral::ClientStream client(*stream);
    // The whole client stream, from its first byte, becomes the frame data whatever its current
    // position. A size that is negative or beyond 32 bits is a stream failure.
    int64_t size = client.Size();
    if (size < 0 || size > std::numeric_limits<uint32_t>::max()) return sondral::kRawStreamFailed;
    sondral::MemoryStream scratch(std::vector<uint8_t>(static_cast<size_t>(size)));
    if (client.Seek(0, sondral::SeekOrigin::Begin) != 0 ||
        !client.ReadExactly(scratch.Bytes().data(), static_cast<uint32_t>(size))) {
      return sondral::kRawStreamFailed;
    }
    // Passes the tag's raw result code back unchanged.
    return h->tag.WriteFrameData(index < 0 ? 0 : static_cast<uint32_t>(index), scratch, 0);
  } catch (...) {
    return sondral::kRawInternalFailure;
  }
}

int32_t SONDRAL_CALL ID3v2_GetFrameDataP(SondralHandle handle, int32_t index, void **buffer,
                                         int32_t *count) {
  auto *h = Handle(handle);
  if (!h || !buffer || !count) return sondral::kRawInternalFailure;
  try {
    sondral::MemoryStream scratch;
    int32_t code = h->tag.ReadFrameData(index < 0 ? 0 : static_cast<uint32_t>(index), scratch);
    const std::vector<uint8_t> &bytes = scratch.Bytes();
    *count = static_cast<int32_t>(bytes.size());
    if (!bytes.empty()) {
      if (!*buffer) return sondral::kRawInternalFailure;
      std::memcpy(*buffer, bytes.data(), bytes.size());
    }
    return code;
  } catch (...) {
    return sondral::kRawInternalFailure;
  }
}

int32_t SONDRAL_CALL ID3v2_SetFrameDataP(SondralHandle handle, int32_t index, const void *buffer,
                                         int32_t count) {
  auto *h = Handle(handle);
  // A null buffer is accepted only with a count of 0, which writes empty frame data.
  if (!h || count < 0 || (count > 0 && !buffer)) return sondral::kRawInternalFailure;
  try {
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    // The client's bytes are copied into scratch, so WriteFrameData reads only that copy.
    sondral::MemoryStream scratch(std::vector<uint8_t>(bytes, bytes + count));
    return h->tag.WriteFrameData(index < 0 ? 0 : static_cast<uint32_t>(index), scratch, 0);
  } catch (...) {
    return sondral::kRawInternalFailure;
  }
}

}  // extern "C"
