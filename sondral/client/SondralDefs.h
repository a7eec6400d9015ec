// SondralDefs: the client side of the Sondral library, compiled into client
// programs instead of linking the library.
//
// When the program starts (before main), the unit loads the library by name
// -- "Sondral.dll" on Windows, "libsondral.so.1" on Linux, through the system's
// normal search for libraries, which on Windows starts in the program's own
// folder; on Linux the program's folder is likewise tried first -- and binds each of the 60 exports by name
// into the function variable of the same name below. When the program ends,
// it releases the library. A client calls the library only through these
// variables, and only while SondralLoaded is true:
//
//   if (SondralDefs::SondralLoaded) {
//     SondralHandle tag = SondralDefs::ID3v1_Create();
//     ...
//   }
//
// A missing library, or one that lacks any export, leaves SondralLoaded
// false; no message is shown. The variables are named exactly as the exports
// and live in the namespace SondralDefs, so they never clash with the
// prototypes of sondral.h, which this header includes for the types.
//
// The unit holds no other logic: it wraps, checks and converts nothing.
// Static initialisers of the client in other files must not rely on the
// library being bound yet; main() may.
#ifndef SONDRAL_CLIENT_SONDRALDEFS_H
#define SONDRAL_CLIENT_SONDRALDEFS_H

#include "sondral.h"

namespace SondralDefs {

// The loaded library (an HMODULE on Windows, a dlopen handle on Linux);
// null when the library was not found or has been released.
extern void *SondralModule;
// True once SondralLoad found the library and every one of its exports.
extern bool SondralLoaded;

// Loads the library and binds every export; true when all 60 are bound.
// On Windows the missing-file error box is switched off for the call, and
// the floating-point environment is saved before the load and restored
// after it (pending exceptions cleared), so a library that changes it cannot
// disturb the client. A library that was found but lacks exports stays
// loaded until SondralUnload. Runs once by itself at the program's start.
bool SondralLoad();
// Why the last SondralLoad failed, for a message: each library file tried
// with the system's reason (dlerror() on Linux, the error text of
// LoadLibrary on Windows), or the first export the library lacks; empty
// after a load that succeeded. Valid until the next SondralLoad.
const char *SondralLoadError();
// Releases the library; true when it was released, false when none was
// loaded. Afterwards SondralLoaded is false and SondralModule null; the
// function variables keep their old values and must not be called. Runs
// once by itself at the program's end.
bool SondralUnload();

// One function variable per export, with the export's own signature; null
// until bound, and null when the library lacks that export.
#define SONDRAL_EXPORT(ordinal, name) extern decltype(&::name) name;
#include "sondral_export_list.h"
#undef SONDRAL_EXPORT

}  // namespace SondralDefs

#endif
