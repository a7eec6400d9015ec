// Compiled by the 32-bit Windows build only: vantrel.h checks there that its
// records have the sizes and offsets the library expects.
#include "vantrel.h"

static_assert(sizeof(void *) != 4 || sizeof(TOpenDialogParams) == 68);
static_assert(sizeof(void *) != 4 || sizeof(TOpenDialogResults) == 40);
