// Placeholder bodies: each export answers with its failure value until
// the operation behind it is built.
#include "sondral.h"

extern "C" {

int32_t SONDRAL_CALL ID3v2_Kill(SondralHandle) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_Save(SondralHandle, const char *) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_SaveToStream(SondralHandle, SondralStream **) {
  return 0;
}

}  // extern "C"
