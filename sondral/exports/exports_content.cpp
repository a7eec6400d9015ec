// Placeholder bodies: each export answers with its failure value until
// the operation behind it is built.
#include "sondral.h"

extern "C" {

char * SONDRAL_CALL ID3v2_GetAsciiText(SondralHandle, const char *) {
  static char empty[1] = "";
  return empty;
}

SondralBool SONDRAL_CALL ID3v2_SetAsciiText(SondralHandle, const char *, const char *) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_GetFrameData(SondralHandle, int32_t, SondralStream **) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_SetFrameData(SondralHandle, int32_t, SondralStream **) {
  return 0;
}

SondralBool SONDRAL_CALL ID3v2_AddAlbumPicture(SondralHandle, const char *, int32_t) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_GetAlbumPicture(SondralHandle, int32_t, const char *) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_GetAlbumPictureStream(SondralHandle, int32_t, SondralStream *) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_SetCOMM(SondralHandle, const char *, const char *) {
  return 0;
}

char * SONDRAL_CALL ID3v2_GetCOMM(SondralHandle) {
  static char empty[1] = "";
  return empty;
}

int32_t SONDRAL_CALL ID3v2_SetWXXX(SondralHandle, const char *) {
  return 0;
}

char * SONDRAL_CALL ID3v2_GetWXXX(SondralHandle) {
  static char empty[1] = "";
  return empty;
}

int32_t SONDRAL_CALL ID3v2_GetFrameDataP(SondralHandle, int32_t, void **, int32_t *) {
  return 0;
}

int32_t SONDRAL_CALL ID3v2_SetFrameDataP(SondralHandle, int32_t, const void *, int32_t) {
  return 0;
}

char * SONDRAL_CALL ID3v2_GetGenre(SondralHandle) {
  static char empty[1] = "";
  return empty;
}

}  // extern "C"
