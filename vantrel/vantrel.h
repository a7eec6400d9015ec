/* vantrel.h -- the interface of the Vantrel dialog library.

   Vantrel shows file-system dialogs (open, save, folder) for a host program.
   The host fills a TOpenDialogParams record, prepares a TOpenDialogResults
   record with Vantrel_InitTOpenDialogResults, calls one of the dialog entry
   points, reads the results and hands the record back with
   Vantrel_FreeTOpenDialogResults, which releases every text the library put
   into it.

   All texts are NUL-terminated UTF-16. Address fields are pointer-sized, so
   on 32-bit x86 the records are 68 and 40 bytes with the offsets noted
   below; every entry point uses the Windows API calling convention there.
   On 64-bit systems (x64 Windows, x86-64 Linux) the records are the same
   fields in the same order with 8-byte addresses, each field aligned to its
   size: TOpenDialogParams is 96 bytes (DefaultExt 0, FileName 8, Filter 16,
   FilterIndex 24, Reserved16 28, InitialDir 32, Options 40, OptionsEx 44,
   DialogTitle 48, OwnerWindow 56, DialogGUID 64, Reserved56 80,
   DialogType 84, AllowTIFFLZW 88, then 4 bytes of padding) and
   TOpenDialogResults 56 bytes (Confirmed 0, Name 8, LibraryStorage 16,
   LibraryMaxFiles 24, FileCount 28, Files 32, Library24 40, Library28 44,
   FilterIndex 48, Library36 52); there is one calling convention.

   Vantrel.dll exports the eight entry points under their plain names
   ("Vantrel_FolderDialog", never "_Vantrel_FolderDialog@72"), so a host
   binds them with GetProcAddress by name on either width. */
#ifndef VANTREL_H
#define VANTREL_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define VANTREL_CALL __stdcall
#else
#define VANTREL_CALL
#endif

#if defined(_WIN32)
#define VANTREL_EXPORT /* Vantrel.dll: the names are given by vantrel.def */
#else
#define VANTREL_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t VantrelChar; /* one UTF-16 code unit */

typedef struct TVantrelGUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} TVantrelGUID;

/* What the host asks for; the texts stay valid until the call returns. */
typedef struct TOpenDialogParams {
  const VantrelChar *DefaultExt;  /*  0: extension added to typed names */
  const VantrelChar *FileName;    /*  4: preset or previous choice */
  const VantrelChar *Filter;      /*  8: "Description|pattern|..." */
  int32_t FilterIndex;            /* 12: zero-based filter to start with */
  uint32_t Reserved16;            /* 16: zero */
  const VantrelChar *InitialDir;  /* 20: folder to start in */
  uint32_t Options;               /* 24: bit n for option n (22: not modal) */
  uint32_t OptionsEx;             /* 28: bit 0: no places bar */
  const VantrelChar *DialogTitle; /* 32: caption */
  uintptr_t OwnerWindow;          /* 36: always 0 */
  TVantrelGUID DialogGUID;        /* 40: identity of the dialog */
  uint32_t Reserved56;            /* 56: zero */
  uint32_t DialogType;            /* 60: 0 open, 1 save, 2 folder */
  int32_t AllowTIFFLZW;           /* 64: -1 true, 0 false */
} TOpenDialogParams;

/* What the dialog chose. The fields named Library are the library's own. */
typedef struct TOpenDialogResults {
  int32_t Confirmed;          /*  0: non-zero when the user confirmed */
  const VantrelChar *Name;    /*  4: the chosen name */
  void *LibraryStorage;       /*  8 */
  uint32_t LibraryMaxFiles;   /* 12 */
  int32_t FileCount;          /* 16: number of chosen files */
  const VantrelChar *Files;   /* 20: strings one after the other, ended by an empty one */
  uint32_t Library24;         /* 24 */
  uint32_t Library28;         /* 28 */
  int32_t FilterIndex;        /* 32: zero-based filter in use */
  uint32_t Library36;         /* 36 */
} TOpenDialogResults;

#define VANTREL_OF_NOT_MODAL 22u

/* Shows the dialog. Modal (the usual case): returns after it closed, with
   the results filled. Not modal: the result says whether it was shown. */
typedef int32_t(VANTREL_CALL *TVantrelOpenDialog)(TOpenDialogParams params, TOpenDialogResults *results);
typedef int32_t(VANTREL_CALL *TVantrelSaveDialog)(TOpenDialogParams params, TOpenDialogResults *results);
typedef int32_t(VANTREL_CALL *TVantrelFolderDialog)(TOpenDialogParams params, TOpenDialogResults *results);
/* Empties the record for a dialog that may return up to maxFiles files;
   non-zero when it is ready. `reserved` is 0. */
typedef int32_t(VANTREL_CALL *TVantrelInitTOpenDialogResults)(TOpenDialogResults *results, uint32_t maxFiles,
                                                                 int32_t reserved);
/* Releases what a dialog put into the record and empties it. */
typedef void(VANTREL_CALL *TVantrelFreeTOpenDialogResults)(TOpenDialogResults *results);
/* Presets a params record (all zero) / forgets it again. */
typedef int32_t(VANTREL_CALL *TVantrelInitTOpenDialogParams)(TOpenDialogParams *params);
typedef void(VANTREL_CALL *TVantrelFreeTOpenDialogParams)(TOpenDialogParams *params);
/* Shows the library's own settings; returns non-zero when there were any. */
typedef int32_t(VANTREL_CALL *TVantrelSettingsWindow)(void);


#ifdef __cplusplus
}
#endif

/* The layout on 32-bit x86, where the records cross the boundary. */
#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFu
#include <stddef.h>
static_assert(sizeof(TOpenDialogParams) == 68);
static_assert(offsetof(TOpenDialogParams, DefaultExt) == 0);
static_assert(offsetof(TOpenDialogParams, FileName) == 4);
static_assert(offsetof(TOpenDialogParams, Filter) == 8);
static_assert(offsetof(TOpenDialogParams, FilterIndex) == 12);
static_assert(offsetof(TOpenDialogParams, Reserved16) == 16);
static_assert(offsetof(TOpenDialogParams, InitialDir) == 20);
static_assert(offsetof(TOpenDialogParams, Options) == 24);
static_assert(offsetof(TOpenDialogParams, OptionsEx) == 28);
static_assert(offsetof(TOpenDialogParams, DialogTitle) == 32);
static_assert(offsetof(TOpenDialogParams, OwnerWindow) == 36);
static_assert(offsetof(TOpenDialogParams, DialogGUID) == 40);
static_assert(offsetof(TOpenDialogParams, Reserved56) == 56);
static_assert(offsetof(TOpenDialogParams, DialogType) == 60);
static_assert(offsetof(TOpenDialogParams, AllowTIFFLZW) == 64);
static_assert(sizeof(TOpenDialogResults) == 40);
static_assert(offsetof(TOpenDialogResults, Confirmed) == 0);
static_assert(offsetof(TOpenDialogResults, Name) == 4);
static_assert(offsetof(TOpenDialogResults, LibraryStorage) == 8);
static_assert(offsetof(TOpenDialogResults, LibraryMaxFiles) == 12);
static_assert(offsetof(TOpenDialogResults, FileCount) == 16);
static_assert(offsetof(TOpenDialogResults, Files) == 20);
static_assert(offsetof(TOpenDialogResults, Library24) == 24);
static_assert(offsetof(TOpenDialogResults, Library28) == 28);
static_assert(offsetof(TOpenDialogResults, FilterIndex) == 32);
static_assert(offsetof(TOpenDialogResults, Library36) == 36);
#endif

/* The layout on 64-bit systems: the same record with 8-byte addresses. */
#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#include <stddef.h>
static_assert(sizeof(TOpenDialogParams) == 96);
static_assert(offsetof(TOpenDialogParams, DefaultExt) == 0);
static_assert(offsetof(TOpenDialogParams, FileName) == 8);
static_assert(offsetof(TOpenDialogParams, Filter) == 16);
static_assert(offsetof(TOpenDialogParams, FilterIndex) == 24);
static_assert(offsetof(TOpenDialogParams, Reserved16) == 28);
static_assert(offsetof(TOpenDialogParams, InitialDir) == 32);
static_assert(offsetof(TOpenDialogParams, Options) == 40);
static_assert(offsetof(TOpenDialogParams, OptionsEx) == 44);
static_assert(offsetof(TOpenDialogParams, DialogTitle) == 48);
static_assert(offsetof(TOpenDialogParams, OwnerWindow) == 56);
static_assert(offsetof(TOpenDialogParams, DialogGUID) == 64);
static_assert(offsetof(TOpenDialogParams, Reserved56) == 80);
static_assert(offsetof(TOpenDialogParams, DialogType) == 84);
static_assert(offsetof(TOpenDialogParams, AllowTIFFLZW) == 88);
static_assert(sizeof(TOpenDialogResults) == 56);
static_assert(offsetof(TOpenDialogResults, Confirmed) == 0);
static_assert(offsetof(TOpenDialogResults, Name) == 8);
static_assert(offsetof(TOpenDialogResults, LibraryStorage) == 16);
static_assert(offsetof(TOpenDialogResults, LibraryMaxFiles) == 24);
static_assert(offsetof(TOpenDialogResults, FileCount) == 28);
static_assert(offsetof(TOpenDialogResults, Files) == 32);
static_assert(offsetof(TOpenDialogResults, Library24) == 40);
static_assert(offsetof(TOpenDialogResults, Library28) == 44);
static_assert(offsetof(TOpenDialogResults, FilterIndex) == 48);
static_assert(offsetof(TOpenDialogResults, Library36) == 52);
#endif

#endif /* VANTREL_H */
