// sondral-tag: prints and edits the ID3v2 and ID3v1 tags of audio files,
// through the Sondral library bound at run time by SondralDefs.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "SondralDefs.h"
#include "tag_actions.h"
#include "tag_options.h"
#include "text_convert.h"

namespace {

int Run(const std::vector<std::string> &arguments) {
  using namespace sondral_tag;
  TagRequest request;
  std::string error;
  if (!ParseArguments(arguments, request, error)) {
    std::cerr << "sondral-tag: " << error << "\nTry 'sondral-tag --help'.\n";
    return 2;
  }
#ifdef _WIN32
  // The library takes file names in the system's code page: a name that it
  // cannot hold would open some other file, or none.
  std::vector<std::string *> names;
  for (std::string &file : request.files) names.push_back(&file);
  if (request.addPicture) names.push_back(&*request.addPicture);
  if (request.extractPicture) names.push_back(&*request.extractPicture);
  for (std::string *name : names) {
    const std::optional<std::string> ansi = FileNameToAnsi(*name);
    if (!ansi) {
      std::cerr << "sondral-tag: the file name \"" << *name << "\""
                << " holds characters that this system's code page lacks\n";
      return 2;
    }
    *name = *ansi;
  }
#endif
  if (request.help) {
    std::cout << kUsage;
    return 0;
  }
  if (request.version) {
    std::cout << "Sondral " SONDRAL_TAG_VERSION "\n";
    return 0;
  }
  if (!SondralDefs::SondralLoaded) {
#ifdef _WIN32
    const char *library = "Sondral.dll";
#else
    const char *library = "libsondral.so.1";
#endif
    std::cerr << "sondral-tag: the Sondral library (" << library << ") cannot be loaded: "
              << SondralDefs::SondralLoadError() << "\n";
    return 3;
  }

  bool ok = true;
  for (const std::string &file : request.files) {
    if (request.extractPicture)
      ok &= ExtractPicture(file, *request.extractPicture, request.force, std::cout, std::cerr);
    else if (request.ChangesFiles())
      ok &= ChangeTags(file, request, std::cerr);
    else
      ok &= PrintTags(file, std::cout, std::cerr);
  }
  return ok ? 0 : 1;
}

// Output that never reached its file (a full disk, a closed pipe) fails the
// run: a script must not take a cut listing for the whole one.
int FinishOutput(int status) {
  errno = 0;
  std::cout.flush();
  if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  const int error = errno;
  std::cerr << "sondral-tag: cannot write to standard output"
            << (error ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
  return status == 0 ? 1 : status;
}

}  // namespace

#ifdef _WIN32
// The command line in UTF-16, so that no character is lost to the code page
// before it is checked.
int wmain(int argc, wchar_t **argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(sondral_tag::Utf16ToUtf8(argv[i]));
  return FinishOutput(Run(arguments));
}
#else
int main(int argc, char **argv) {
  return FinishOutput(Run(std::vector<std::string>(argv + 1, argv + argc)));
}
#endif
