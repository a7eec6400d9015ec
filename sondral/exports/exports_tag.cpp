// Placeholder bodies: each export answers with its failure value until
// the operation behind it is built.
#include "sondral.h"

extern "C" {

SondralHandle SONDRAL_CALL ID3v2_Create(void) {
  return 0;
}

SondralBool SONDRAL_CALL ID3v2_Free(SondralHandle) {
  return 0;
}

SondralBool SONDRAL_CALL ID3v2_Loaded(SondralHandle) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_FrameCount(SondralHandle) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_CheckFrameExists(SondralHandle, const char *) {
  return 0;
}

char * SONDRAL_CALL ID3v2_GetFrameID(SondralHandle, int32_t) {
  static char empty[1] = "";
  return empty;
}

SondralBool SONDRAL_CALL ID3v2_DeleteFrame(SondralHandle, int32_t) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_CreateFrame(SondralHandle, const char *) {
  return 0;
}

SondralBool SONDRAL_CALL ID3v2_CompressFrame(SondralHandle, int32_t) {
  return 0;
}

SondralBool SONDRAL_CALL ID3v2_DeCompressFrame(SondralHandle, int32_t) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_SyncFrame(SondralHandle, int32_t) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_UnSyncFrame(SondralHandle, int32_t) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_GetFrameSize(SondralHandle, int32_t) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_FrameTypeCount(SondralHandle, const char *) {
  return 0;
}

int64_t SONDRAL_CALL ID3v2_TagSize(SondralHandle) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_TagMajorVer(SondralHandle) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_TagMinorVer(SondralHandle) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_FrameIsCompressed(SondralHandle, int32_t) {
  return 0;
}

}  // extern "C"
