// Loading and binding the Sondral library at run time.
#include "SondralDefs.h"

#include <cfenv>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <string>
#endif

namespace SondralDefs {

void *SondralModule = nullptr;
bool SondralLoaded = false;

#define SONDRAL_EXPORT(ordinal, name) decltype(&::name) name = nullptr;
#include "sondral_export_list.h"
#undef SONDRAL_EXPORT

namespace {

// Built on first use: the load runs before the unit's other static objects.
std::string &LoadErrorText() {
  static std::string text;
  return text;
}

void NoteFailure(const std::string &what) {
  std::string &text = LoadErrorText();
  if (!text.empty()) text += "; ";
  text += what;
}

#ifdef _WIN32
constexpr const char *kLibraryName = "Sondral.dll";

void *OpenLibrary() {
  // No error box for a library file that is missing or cannot be opened.
  UINT previousMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  SetErrorMode(previousMode | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(kLibraryName);
  const DWORD error = GetLastError();
  SetErrorMode(previousMode);
  if (!module) {
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                   sizeof text, nullptr);
    std::string reason = text;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
      reason.pop_back();
    NoteFailure(std::string(kLibraryName) + ": " + (reason.empty() ? "error " + std::to_string(error) : reason));
  }
  return reinterpret_cast<void *>(module);
}

void *FindExport(void *module, const char *name) {
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
}

bool CloseLibrary(void *module) {
  return FreeLibrary(static_cast<HMODULE>(module)) != 0;
}
#else
// The SONAME only: the unversioned libsondral.so is the development link,
// which may name another major version whose exports differ.
constexpr const char *kLibraryName = "libsondral.so.1";

// The folder of the running program, ending with '/'; empty when unknown.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

// As Windows looks in the program's own folder first, so does this: a
// program finds the library shipped beside it, then one the system's
// library search finds.
void *TryOpen(const std::string &name) {
  if (void *module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
  const char *reason = dlerror();
  NoteFailure(reason ? std::string(reason) : name + ": cannot be loaded");
  return nullptr;
}

void *OpenLibrary() {
  const std::string folder = ProgramFolder();
  if (!folder.empty())
    if (void *module = TryOpen(folder + kLibraryName)) return module;
  return TryOpen(kLibraryName);
}

void *FindExport(void *module, const char *name) {
  return dlsym(module, name);
}

bool CloseLibrary(void *module) {
  return dlclose(module) == 0;
}
#endif

// A loaded library's start-up code may change the floating-point control
// word (rounding, precision, exception masks); the client's stays as it was.
void *OpenLibraryKeepingFloatingPoint() {
  std::fenv_t saved;
  bool haveSaved = std::fegetenv(&saved) == 0;
  void *module = OpenLibrary();
  if (haveSaved) std::fesetenv(&saved);
  std::feclearexcept(FE_ALL_EXCEPT);
  return module;
}

template <class Function>
bool Bind(Function &variable, const char *name) {
  variable = reinterpret_cast<Function>(FindExport(SondralModule, name));
  if (variable == nullptr && LoadErrorText().empty()) NoteFailure(std::string("the library lacks ") + name);
  return variable != nullptr;
}

// Runs the load before the client's own code and the release after it.
struct StartAndEnd {
  StartAndEnd() { SondralLoad(); }
  ~StartAndEnd() { SondralUnload(); }
};

#if defined(__GNUC__)
// Before the client's static objects of default priority, too.
__attribute__((init_priority(200)))
#endif
StartAndEnd startAndEnd;

}  // namespace

bool SondralLoad() {
  LoadErrorText().clear();
  SondralModule = OpenLibraryKeepingFloatingPoint();
  if (!SondralModule) return false;
  LoadErrorText().clear();  // the names tried before the one that loaded
  bool all = true;
#define SONDRAL_EXPORT(ordinal, name) all = Bind(name, #name) && all;
#include "sondral_export_list.h"
#undef SONDRAL_EXPORT
  if (all) SondralLoaded = true;
  return all;
}

const char *SondralLoadError() { return LoadErrorText().c_str(); }

bool SondralUnload() {
  if (!SondralModule) return false;
  if (!CloseLibrary(SondralModule)) return false;
  SondralLoaded = false;
  SondralModule = nullptr;
  return true;
}

}  // namespace SondralDefs
