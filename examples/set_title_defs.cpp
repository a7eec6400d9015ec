// set_title.c once more, through the binding unit SondralDefs: the program
// links no library; it finds libsondral.so.1 (Sondral.dll on Windows) beside
// itself or through the system's search when it starts.
#include <cstdio>

#include "SondralDefs.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: set_title FILE TITLE\n");
    return 2;
  }
  if (!SondralDefs::SondralLoaded) {  // bound before main, or not at all
    std::fprintf(stderr, "cannot load the Sondral library\n");
    return 3;
  }
  SondralHandle tag = SondralDefs::ID3v2_Create();
  int32_t loaded = SondralDefs::ID3v2_Load(tag, argv[1]);
  // An empty file, or no tag there: start a new tag.
  int32_t error = SONDRAL_ERROR_OF(loaded);
  if (error != SONDRAL_OK && error != SONDRAL_START_BEYOND_END && error != SONDRAL_NO_TAG) {
    std::fprintf(stderr, "cannot load %s: error 0x%04X\n", argv[1], (unsigned)loaded);
    SondralDefs::ID3v2_Free(tag);
    return 1;
  }
  std::printf("old title: %s\n", SondralDefs::ID3v2_GetAsciiText(tag, "TIT2"));
  SondralDefs::ID3v2_SetAsciiText(tag, "TIT2", argv[2]);
  int32_t saved = SondralDefs::ID3v2_Save(tag, argv[1]);
  std::printf("new title: %s (save result 0x%04X)\n", SondralDefs::ID3v2_GetAsciiText(tag, "TIT2"), (unsigned)saved);
  SondralDefs::ID3v2_Free(tag);
  return SONDRAL_ERROR_OF(saved) == SONDRAL_OK ? 0 : 1;
}
