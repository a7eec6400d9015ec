// Compiled by the Windows builds: vantrel.h checks there that its records
// have the sizes and offsets the library expects (68/40 bytes on 32-bit x86,
// 96/56 bytes with 8-byte addresses on x64).
#include "vantrel.h"

static_assert(sizeof(void *) != 4 || sizeof(TOpenDialogParams) == 68);
static_assert(sizeof(void *) != 4 || sizeof(TOpenDialogResults) == 40);
static_assert(sizeof(void *) != 8 || sizeof(TOpenDialogParams) == 96);
static_assert(sizeof(void *) != 8 || sizeof(TOpenDialogResults) == 56);
