// ID3v2_Load and ID3v2_LoadFromStream: every outcome comes back as the
// load's 16-bit result word, zero-extended; they have no failure value.
#include "export_guard.h"
#include "id3v2/id3v2_load.h"
#include "id3v2/id3v2_tag.h"
#include "io/tag_stream.h"
#include "sondral.h"
#include "tag_handle.h"

using sondral::Guarded;
using sondral::Tid3v2tag;
namespace load_result = sondral::load_result;

namespace {

Tid3v2tag *TagOf(SondralHandle handle) {
  auto *object = sondral::FromHandle<Tid3v2tag>(handle);
  return object != nullptr ? &object->tag : nullptr;
}

// Stream failures come back from the load as result words; what still gets
// here is memory running out, reported as an input/output error.
constexpr int32_t kUnexpectedFailure = load_result::kInOutError;

}  // namespace

extern "C" {

int32_t SONDRAL_CALL ID3v2_Load(SondralHandle handle, const char *fileName) {
  Tid3v2tag *tag = TagOf(handle);
  if (tag == nullptr) return load_result::kOpenFailed;
  return Guarded<int32_t>(kUnexpectedFailure, [&]() -> int32_t {
    return tag->LoadTag(std::string(sondral::TextIn(fileName)), 0);
  });
}

int32_t SONDRAL_CALL ID3v2_LoadFromStream(SondralHandle handle, SondralStream **stream, int64_t start) {
  Tid3v2tag *tag = TagOf(handle);
  if (tag == nullptr || stream == nullptr || *stream == nullptr) return load_result::kOpenFailed;
  return Guarded<int32_t>(kUnexpectedFailure, [&]() -> int32_t {
    sondral::ClientStream client(*stream);
    return tag->LoadTagFromStream(client, start);
  });
}

}  // extern "C"
