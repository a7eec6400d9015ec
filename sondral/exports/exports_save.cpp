// Saving and removing ID3v2 tags: ID3v2_Save, ID3v2_SaveToStream, ID3v2_Kill.
// Nothing is thrown across the boundary; every outcome is a result code.
#include "ensure_file_exists.h"
#include "id3v2/id3v2_save.h"
#include "id3v2/id3v2_tag.h"
#include "io/tag_stream.h"
#include "sondral.h"
#include "tag_handle.h"

using sondral::FromHandle;
using sondral::Tid3v2tag;
namespace save_result = sondral::save_result;
namespace kill_result = sondral::kill_result;

namespace {

// Keep the tag's own version; -1 starts at 0 in a named file, at TagStart for
// "=" and for a stream.
constexpr uint8_t kOwnVersion = 255;
constexpr int64_t kDefaultStart = -1;

}  // namespace

extern "C" {

int32_t SONDRAL_CALL ID3v2_Kill(SondralHandle handle) {
  auto *h = FromHandle<Tid3v2tag>(handle);
  if (!h) return kill_result::kTagHoldsError;
  try {
    return h->tag.KillTag();
  } catch (...) {
    return kill_result::kInOutError;
  }
}

int32_t SONDRAL_CALL ID3v2_Save(SondralHandle handle, const char *fileName) {
  auto *h = FromHandle<Tid3v2tag>(handle);
  if (!h) return save_result::kTagHoldsError;
  const char *name = fileName ? fileName : "";
  try {
    sondral::EnsureFileExists(name);
    return h->tag.SaveTag(name, kOwnVersion, kOwnVersion, kDefaultStart);
  } catch (...) {
    return save_result::kInOutError;
  }
}

int32_t SONDRAL_CALL ID3v2_SaveToStream(SondralHandle handle, SondralStream **stream) {
  auto *h = FromHandle<Tid3v2tag>(handle);
  if (!h) return save_result::kTagHoldsError;
  if (!stream || !*stream) return save_result::kOpenFailed;
  try {
    sondral::ClientStream client(*stream);
    return h->tag.SaveTagToStream(client, kOwnVersion, kOwnVersion, kDefaultStart);
  } catch (...) {
    return save_result::kInOutError;
  }
}

}  // extern "C"
