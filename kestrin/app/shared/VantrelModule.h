// Loading the dialog library by name: dlopen beside the program, then
// wherever the system finds it (VantrelModule_posix.cpp); LoadLibrary with
// the loader's "file not found" box suppressed (VantrelModule_win32.cpp).
#pragma once

namespace kestrin {

// The library's file name.
#ifdef _WIN32
inline constexpr char VantrelLibraryName[] = "Vantrel.dll";
#else
inline constexpr char VantrelLibraryName[] = "libvantrel.so";
#endif

// The loaded library, or null when there is none.
void *OpenVantrelModule();
void *VantrelModuleSymbol(void *module, const char *name);
void CloseVantrelModule(void *module);

}  // namespace kestrin
