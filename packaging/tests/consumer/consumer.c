/* A client of the installed Sondral: prints the title of each file's ID3v2
   and ID3v1 tags. Built once through pkg-config, once through CMake. */
#include <stdio.h>

#include <sondral.h>

/* The header names its version; this client is written for version 1. */
#if !defined(SONDRAL_VERSION) || SONDRAL_VERSION_MAJOR != 1
#error "sondral.h of another major version"
#endif

int main(int argc, char **argv) {
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    SondralHandle v2 = ID3v2_Create();
    SondralHandle v1 = ID3v1_Create();
    const int32_t result = ID3v2_Load(v2, argv[i]);
    if (result != 0 || !ID3v1_Load(v1, argv[i])) {
      fprintf(stderr, "%s: cannot load its tags (0x%04x)\n", argv[i], (unsigned)result);
      failed = 1;
    } else {
      printf("TIT2=%s\nv1 title=%s\n", ID3v2_GetAsciiText(v2, "TIT2"), ID3v1_GetTitle(v1));
    }
    ID3v1_Free(v1);
    ID3v2_Free(v2);
  }
  return failed;
}
