// Loads arbitrary bytes as a tag through a client stream, then makes every
// content read a client can make of it (text, comments, links, pictures,
// genre, raw data) and runs the per-frame conversions, so the sanitizers see
// every byte the loader hands out and every reader that parses it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "content_readers.h"
#include "id3v2/id3v2_tag.h"
#include "io/tag_stream.h"

namespace {

// A client stream over the fuzzer's bytes, reached through the same table
// of operations a client fills in.
struct BytesStream {
  SondralStream base;
  const uint8_t *data;
  int64_t size;
  int64_t position;
};

BytesStream *Self(SondralStream *s) { return reinterpret_cast<BytesStream *>(s); }

int64_t SONDRAL_CALL GetSize(SondralStream *s) { return Self(s)->size; }
void SONDRAL_CALL SetSize32(SondralStream *, int32_t) {}
void SONDRAL_CALL SetSize64(SondralStream *, int64_t) {}
int32_t SONDRAL_CALL Read(SondralStream *s, void *buffer, int32_t count) {
  BytesStream *b = Self(s);
  if (count <= 0 || b->position >= b->size) return 0;
  int64_t n = b->size - b->position < count ? b->size - b->position : count;
  std::memcpy(buffer, b->data + b->position, static_cast<size_t>(n));
  b->position += n;
  return static_cast<int32_t>(n);
}
int32_t SONDRAL_CALL Write(SondralStream *, const void *, int32_t) { return 0; }
int64_t SONDRAL_CALL Seek64(SondralStream *s, int64_t offset, uint16_t origin) {
  BytesStream *b = Self(s);
  int64_t base = origin == 0 ? 0 : origin == 1 ? b->position : b->size;
  if (base + offset < 0) return -1;
  b->position = base + offset;
  return b->position;
}
int32_t SONDRAL_CALL Seek32(SondralStream *s, int32_t offset, uint16_t origin) {
  return static_cast<int32_t>(Seek64(s, offset, origin));
}
const SondralStreamOps kOps = {GetSize, SetSize32, SetSize64, Read, Write, Seek32, Seek64};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  BytesStream stream{{&kOps}, data, static_cast<int64_t>(size), 0};
  sondral::ClientStream client(&stream.base);
  sondral::Tid3v2tag tag;
  tag.LoadTagFromStream(client, 0);

  // The readers see the frames as a client would right after the load.
  sondral::fuzz::ReadTagContent(tag);
  volatile uint8_t sink = 0;
  for (uint32_t index = 1; index <= tag.Frames.Count(); ++index) {
    sondral::fuzz::ReadFrameContent(tag, index);
    for (uint8_t byte : tag.Frames.At(index).Data) sink = sink ^ byte;
    tag.ResyncFrameData(index);
    tag.DecompressFrameData(index);
  }
  return 0;
}
