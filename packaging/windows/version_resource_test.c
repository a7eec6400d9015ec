/* Reads the version resources of Kestrin's Windows files as Windows programs
   read them (GetFileVersionInfoW) and checks them against the project's
   version. Arguments: triples of FILE ORIGINAL-FILE-NAME app|dll. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

/* A count of failed checks across all files, which decides the exit code. */
static int failures = 0;

static void fail(const wchar_t *file, const char *what) {
  printf("FAIL: %ls: %s\n", file, what);
  ++failures;
}

static void expect_text(const wchar_t *file, const void *info, const wchar_t *name, const wchar_t *expected) {
  wchar_t path[128];
  /* Only the string table in block 040904E4 is queried, so a file whose strings sit in another
     block reports each one as missing. */
  swprintf(path, 128, L"\\StringFileInfo\\040904E4\\%ls", name);
  wchar_t *value = NULL;
  UINT length = 0;
  if (!VerQueryValueW(info, path, (void **)&value, &length) || length == 0) {
    printf("FAIL: %ls: no %ls\n", file, name);
    ++failures;
  } else if (expected && wcscmp(value, expected) != 0) {
    printf("FAIL: %ls: %ls is \"%ls\", expected \"%ls\"\n", file, name, value, expected);
    ++failures;
  }
}

static void check(const wchar_t *file, const wchar_t *original, int isDll) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  static unsigned char info[16384];
  /* A resource larger than the 16384-byte static buffer is reported as missing instead of being
     read in part. */
  if (size == 0 || size > sizeof info || !GetFileVersionInfoW(file, 0, size, info)) {
    fail(file, "no version resource");
    return;
  }
  VS_FIXEDFILEINFO *fixed = NULL;
  UINT length = 0;
  if (!VerQueryValueW(info, L"\\", (void **)&fixed, &length) || fixed->dwSignature != 0xFEEF04BD) {
    fail(file, "no fixed version block");
    return;
  }
  wchar_t numbers[64];
  swprintf(numbers, 64, L"%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
           HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
  if (wcscmp(numbers, PROJECT_VERSION_TEXT) != 0) fail(file, "the fixed file version is not the project's");
  if (fixed->dwFileType != (isDll ? VFT_DLL : VFT_APP)) fail(file, "wrong file type");
  expect_text(file, info, L"FileVersion", PROJECT_VERSION_TEXT);
  expect_text(file, info, L"ProductVersion", PROJECT_VERSION_TEXT);
  expect_text(file, info, L"ProductName", L"Kestrin");
  expect_text(file, info, L"OriginalFilename", original);
  expect_text(file, info, L"FileDescription", NULL);
  expect_text(file, info, L"LegalCopyright", NULL);
}

int wmain(int argc, wchar_t **argv) {
  /* The arguments must come in at least one complete triple. */
  if (argc < 4 || (argc - 1) % 3 != 0) {
    printf("usage: version_resource_test FILE ORIGINAL-NAME app|dll...\n");
    return 2;
  }
  /* Any third argument other than "dll" is checked as an app. */
  for (int i = 1; i + 2 < argc; i += 3) check(argv[i], argv[i + 1], wcscmp(argv[i + 2], L"dll") == 0);
  if (failures == 0) printf("version resources: as expected\n");
  return failures == 0 ? 0 : 1;
}
