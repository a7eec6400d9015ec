/* One save or removal through the library's public interface, for the test
   that kills or fails it at each of its system calls (kill_check.py).

     save_once title FILE TEXT   loads FILE, sets the title, saves it
     save_once remove FILE       loads FILE, removes its ID3v2 tag

   TEXT "@N" stands for N letters "x". Right before the save or removal the
   program makes one getppid() call, which marks in a system call trace
   where the load ends. Exit status: 0 saved, 1 the result word was an
   error (printed), 2 usage or load failure. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "sondral.h"

static char *TextOf(const char *argument) {
  if (argument[0] != '@') return strdup(argument);
  size_t count = (size_t)strtoul(argument + 1, NULL, 10);
  char *text = malloc(count + 1);
  if (!text) return NULL;
  memset(text, 'x', count);
  text[count] = '\0';
  return text;
}

int main(int argc, char **argv) {
  if (argc < 3 || (strcmp(argv[1], "title") == 0 && argc != 4) || (strcmp(argv[1], "remove") == 0 && argc != 3)) {
    fprintf(stderr, "usage: save_once title FILE TEXT | save_once remove FILE\n");
    return 2;
  }
  SondralHandle tag = ID3v2_Create();
  int32_t loaded = ID3v2_Load(tag, argv[2]);
  /* A file without a tag loads with 0x1000: it can still be saved. */
  if (loaded >= 0x0100 && loaded != 0x1000) {
    fprintf(stderr, "load: 0x%04X\n", (unsigned)loaded);
    return 2;
  }
  int32_t result;
  if (strcmp(argv[1], "title") == 0) {
    char *text = TextOf(argv[3]);
    if (!text || !ID3v2_SetAsciiText(tag, "TIT2", text)) return 2;
    free(text);
    (void)getppid();
    result = ID3v2_Save(tag, argv[2]);
  } else {
    (void)getppid();
    result = ID3v2_Kill(tag);
  }
  ID3v2_Free(tag);
  if ((strcmp(argv[1], "title") == 0 && result >= 0x0100) || (strcmp(argv[1], "remove") == 0 && result != 0)) {
    printf("0x%04X\n", (unsigned)result);
    return 1;
  }
  return 0;
}
