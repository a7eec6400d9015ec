/* The smallest Windows program: if Wine can start it, it can start the test
   programs of this build. */
#include <stdio.h>

int main(void) {
  printf("Wine starts %d-bit programs here\n", (int)(sizeof(void *) * 8));
  return 0;
}
