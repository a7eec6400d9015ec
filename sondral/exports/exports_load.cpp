// Placeholder bodies: each export answers with its failure value until
// the operation behind it is built.
#include "sondral.h"

extern "C" {

int32_t SONDRAL_CALL ID3v2_Load(SondralHandle, const char *) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_LoadFromStream(SondralHandle, SondralStream **, int64_t) {
  return 0;
}

}  // extern "C"
