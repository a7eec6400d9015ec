/* Reads the version resource of the Sondral.dll this program runs with, as
   a Windows program asks a DLL for its version (GetFileVersionInfoW), and
   checks its texts and numbers against the project's version. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "sondral.h"

static int failures = 0;

/* Looks one value up in the 040904E4 string block. When whole is 1 the value must equal expected;
   when it is 0, expected need only appear inside it. A missing or empty value and a mismatch each
   add one failure. */
static void expect_text(const void *info, const wchar_t *name, const wchar_t *expected, int whole) {
  wchar_t path[128];
  swprintf(path, 128, L"\\StringFileInfo\\040904E4\\%ls", name);
  wchar_t *value = NULL;
  UINT length = 0;
  if (!VerQueryValueW(info, path, (void **)&value, &length) || length == 0) {
    printf("FAIL: no %ls\n", name);
    ++failures;
  } else if (whole ? wcscmp(value, expected) != 0 : wcsstr(value, expected) == NULL) {
    printf("FAIL: %ls is \"%ls\", expected %ls\"%ls\"\n", name, value, whole ? L"" : L"it to hold ", expected);
    ++failures;
  }
}

int main(void) {
  /* The DLL that the import resolved to. */
  HMODULE module = GetModuleHandleW(L"Sondral.dll");
  /* A call into the library, so the program imports from Sondral.dll. */
  SondralHandle tag = ID3v2_Create();
  ID3v2_Free(tag);
  wchar_t file[MAX_PATH];
  if (module == NULL || GetModuleFileNameW(module, file, MAX_PATH) == 0) {
    printf("FAIL: Sondral.dll is not loaded\n");
    return 1;
  }
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  /* The buffer holds 16384 bytes, and a larger resource is reported as missing rather than read. */
  static unsigned char info[16384];
  if (size == 0 || size > sizeof info || !GetFileVersionInfoW(file, 0, size, info)) {
    printf("FAIL: %ls has no version resource\n", file);
    return 1;
  }
  VS_FIXEDFILEINFO *fixed = NULL;
  UINT length = 0;
  /* 0xFEEF04BD is the signature a VS_FIXEDFILEINFO carries. Major, minor and patch are compared,
     the fourth version word is not, and the type must be VFT_DLL. */
  if (!VerQueryValueW(info, L"\\", (void **)&fixed, &length) || fixed->dwSignature != 0xFEEF04BD) {
    printf("FAIL: no fixed version block\n");
    ++failures;
  } else if (HIWORD(fixed->dwFileVersionMS) != SONDRAL_VERSION_MAJOR ||
             LOWORD(fixed->dwFileVersionMS) != SONDRAL_VERSION_MINOR ||
             HIWORD(fixed->dwFileVersionLS) != SONDRAL_VERSION_PATCH || (fixed->dwFileType != VFT_DLL)) {
    printf("FAIL: file version %u.%u.%u, type %lu\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
           HIWORD(fixed->dwFileVersionLS), (unsigned long)fixed->dwFileType);
    ++failures;
  }
  expect_text(info, L"FileVersion", PROJECT_VERSION_TEXT, 1);
  expect_text(info, L"ProductVersion", PROJECT_VERSION_TEXT, 1);
  expect_text(info, L"ProductName", L"Sondral", 1);
  expect_text(info, L"OriginalFilename", L"Sondral.dll", 1);
  expect_text(info, L"FileDescription", L"Sondral", 0);
  expect_text(info, L"LegalCopyright", L"Copyright", 0);
  if (failures == 0) printf("version resource of %ls: as expected\n", file);
  return failures == 0 ? 0 : 1;
}
