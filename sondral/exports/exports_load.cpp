// ID3v2_Load and ID3v2_LoadFromStream: every outcome comes back as the
// load's 16-bit result word, zero-extended.
#include "id3v2/id3v2_load.h"
#include "id3v2/id3v2_tag.h"
#include "io/tag_stream.h"
#include "sondral.h"
#include "tag_handle.h"

using sondral::FromHandle;
using sondral::Tid3v2tag;
namespace load_result = sondral::load_result;

extern "C" {

int32_t SONDRAL_CALL ID3v2_Load(SondralHandle handle, const char *fileName) {
  auto *h = FromHandle<Tid3v2tag>(handle);
  if (!h) return load_result::kOpenFailed;
  try {
    return h->tag.LoadTag(fileName ? fileName : "", 0);
  } catch (...) {
    // Only memory exhaustion gets here; the load is reported as failed.
    return load_result::kInOutError;
  }
}

int32_t SONDRAL_CALL ID3v2_LoadFromStream(SondralHandle handle, SondralStream **stream, int64_t start) {
  auto *h = FromHandle<Tid3v2tag>(handle);
  if (!h || !stream || !*stream) return load_result::kOpenFailed;
  try {
    sondral::ClientStream client(*stream);
    return h->tag.LoadTagFromStream(client, start);
  } catch (...) {
    return load_result::kInOutError;
  }
}

}  // extern "C"
