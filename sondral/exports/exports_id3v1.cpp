// Placeholder bodies: each export answers with its failure value until
// the operation behind it is built.
#include "sondral.h"

extern "C" {

SondralHandle SONDRAL_CALL ID3v1_Create(void) {
  return 0;
}

SondralBool SONDRAL_CALL ID3v1_Free(SondralHandle) {
  return 0;
}

SondralBool SONDRAL_CALL ID3v1_Load(SondralHandle, const char *) {
  return 0;
}

SondralBool SONDRAL_CALL ID3v1_Save(SondralHandle, const char *) {
  return 0;
}

int32_t SONDRAL_CALL ID3v1_Kill(SondralHandle) {
  return 0;
}

char * SONDRAL_CALL ID3v1_GetTitle(SondralHandle) {
  static char empty[1] = "";
  return empty;
}

void SONDRAL_CALL ID3v1_SetTitle(SondralHandle, const char *) {
}

char * SONDRAL_CALL ID3v1_GetArtist(SondralHandle) {
  static char empty[1] = "";
  return empty;
}

void SONDRAL_CALL ID3v1_SetArtist(SondralHandle, const char *) {
}

char * SONDRAL_CALL ID3v1_GetAlbum(SondralHandle) {
  static char empty[1] = "";
  return empty;
}

void SONDRAL_CALL ID3v1_SetAlbum(SondralHandle, const char *) {
}

char * SONDRAL_CALL ID3v1_GetYear(SondralHandle) {
  static char empty[1] = "";
  return empty;
}

void SONDRAL_CALL ID3v1_SetYear(SondralHandle, const char *) {
}

char * SONDRAL_CALL ID3v1_GetComment(SondralHandle) {
  static char empty[1] = "";
  return empty;
}

void SONDRAL_CALL ID3v1_SetComment(SondralHandle, const char *) {
}

int32_t SONDRAL_CALL ID3v1_GetTrack(SondralHandle) {
  return 0;
}

void SONDRAL_CALL ID3v1_SetTrack(SondralHandle, int32_t) {
}

int32_t SONDRAL_CALL ID3v1_GetGenre(SondralHandle) {
  return 0;
}

void SONDRAL_CALL ID3v1_SetGenre(SondralHandle, int32_t) {
}

const char * SONDRAL_CALL ID3v1_GenreByte2Text(int32_t) {
  return "";
}

SondralBool SONDRAL_CALL ID3v1_Rev1(SondralHandle) {
  return 0;
}

int32_t SONDRAL_CALL ID3v1_GenreListToData(int32_t) {
  return 0;
}

int32_t SONDRAL_CALL ID3v1_GenreDataToList(int32_t) {
  return 0;
}

}  // extern "C"
