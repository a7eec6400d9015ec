/* A stand-in for the start-up code of Microsoft's C run-time library, which
   is not available on the build machines: enough for a console program whose
   main() prints through msvcrt.dll. The link test of the Windows zip uses it
   in place of libcmt.lib / msvcrt.lib, so that the program, its headers
   (MinGW's, in their msvcrt form) and Sondral.lib are linked by lld-link as
   MSVC's link.exe would link them. */

/* msvcrt.dll's FILE, as its __iob_func() hands out the standard streams. */
typedef struct {
  char *ptr;
  int cnt;
  char *base;
  int flag;
  int file;
  int charbuf;
  int bufsiz;
  char *tmpfname;
} MsvcrtFile;

MsvcrtFile *__cdecl __iob_func(void);
int __cdecl __getmainargs(int *argc, char ***argv, char ***env, int expand_wildcards, int *start_info);
void __cdecl exit(int status);
int main(int argc, char **argv);

/* The headers reach stderr through __acrt_iob_func, imported (by pointer)
   from the newer run-time; msvcrt.dll has __iob_func instead. */
static MsvcrtFile *__cdecl acrt_iob_func(unsigned index) { return &__iob_func()[index]; }
#if defined(_M_IX86)
MsvcrtFile *(__cdecl *imported_acrt_iob_func)(unsigned) __asm__("__imp____acrt_iob_func") = acrt_iob_func;
#else
MsvcrtFile *(__cdecl *imported_acrt_iob_func)(unsigned) __asm__("__imp___acrt_iob_func") = acrt_iob_func;
#endif

void mainCRTStartup(void) {
  int argc = 0;
  char **argv = 0;
  char **env = 0;
  int start_info = 0;
  __getmainargs(&argc, &argv, &env, 0, &start_info);
  exit(main(argc, argv));
}
