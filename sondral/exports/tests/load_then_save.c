/* Loads the ID3v2 tag of a file into a handle that already holds a frame
   and saves it straight back through the same handle, printing both result words: "LOAD SAVE" in hexadecimal. Run by
   read_error_test.py under strace, which makes one read of the run fail. */
#include <stdio.h>

#include "sondral.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: load_then_save FILE\n");
    return 2;
  }
  SondralHandle tag = ID3v2_Create();
  if (!tag) return 1;
  /* What the handle held before (a tag made or loaded earlier): a save
     after a failed load must not write it over the file's tag. */
  ID3v2_SetAsciiText(tag, "TIT2", "Held before the load");
  int32_t loaded = ID3v2_Load(tag, argv[1]);
  int32_t saved = ID3v2_Save(tag, argv[1]);
  printf("%04X %04X\n", (unsigned)loaded, (unsigned)saved);
  ID3v2_Free(tag);
  return 0;
}
