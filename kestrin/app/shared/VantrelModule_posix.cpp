#include <dlfcn.h>

#include <string>

#include "VantrelModule.h"
#include "VersionTexts.h"
#include "platform/native_names.h"

namespace kestrin {

// The library beside the program first, then wherever the system finds it.
// Looking beside the program ourselves rather than through the program's
// RUNPATH keeps it found when a preloaded runtime (a sanitizer) wraps dlopen
// and the loader then searches on that runtime's behalf.
void *OpenVantrelModule() {
  const std::u16string program = ProgramFileName();
  const size_t delimiter = program.rfind(u'/');
  if (delimiter != std::u16string::npos) {
    std::string beside = platform::ToNativeName(program.substr(0, delimiter + 1));
    beside += VantrelLibraryName;
    if (void *module = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
  }
  return dlopen(VantrelLibraryName, RTLD_NOW | RTLD_LOCAL);
}

void *VantrelModuleSymbol(void *module, const char *name) { return dlsym(module, name); }

void CloseVantrelModule(void *module) { dlclose(module); }

}  // namespace kestrin
