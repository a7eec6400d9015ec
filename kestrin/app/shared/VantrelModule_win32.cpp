#include <windows.h>

#include "VantrelModule.h"

namespace kestrin {

void *OpenVantrelModule() {
  // No "file not found" box from the loader: a missing library is usual.
  DWORD previous = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
  HMODULE module = LoadLibraryA(VantrelLibraryName);
  SetThreadErrorMode(previous, nullptr);
  return module;
}

void *VantrelModuleSymbol(void *module, const char *name) {
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void CloseVantrelModule(void *module) { FreeLibrary(static_cast<HMODULE>(module)); }

}  // namespace kestrin
