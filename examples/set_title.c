/* Loads the ID3v2 tag of an MP3 file, prints its title, sets a new one and
   saves the tag back into the file. Build against libsondral.so (or
   Sondral.dll) with the header sondral/exports/sondral.h:

     set_title FILE "New title"
*/
#include <stdio.h>

#include "sondral.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: set_title FILE TITLE\n");
    return 2;
  }
  SondralHandle tag = ID3v2_Create();
  int32_t loaded = ID3v2_Load(tag, argv[1]);
  /* An empty file, or no tag there: start a new tag. */
  int32_t error = SONDRAL_ERROR_OF(loaded);
  if (error != SONDRAL_OK && error != SONDRAL_START_BEYOND_END && error != SONDRAL_NO_TAG) {
    fprintf(stderr, "cannot load %s: error 0x%04X\n", argv[1], (unsigned)loaded);
    ID3v2_Free(tag);
    return 1;
  }
  printf("old title: %s\n", ID3v2_GetAsciiText(tag, "TIT2"));
  ID3v2_SetAsciiText(tag, "TIT2", argv[2]);
  int32_t saved = ID3v2_Save(tag, argv[1]);
  printf("new title: %s (save result 0x%04X)\n", ID3v2_GetAsciiText(tag, "TIT2"), (unsigned)saved);
  ID3v2_Free(tag);
  return SONDRAL_ERROR_OF(saved) == SONDRAL_OK ? 0 : 1;
}
