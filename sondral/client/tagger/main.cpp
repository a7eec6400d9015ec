// sondral-tag: prints and edits the ID3v2 and ID3v1 tags of audio files,
// through the Sondral library bound at run time by SondralDefs.
#include <iostream>
#include <string>
#include <vector>

#include "SondralDefs.h"
#include "tag_actions.h"
#include "tag_options.h"

int main(int argc, char **argv) {
  using namespace sondral_tag;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  TagRequest request;
  std::string error;
  if (!ParseArguments(arguments, request, error)) {
    std::cerr << "sondral-tag: " << error << "\nTry 'sondral-tag --help'.\n";
    return 2;
  }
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
    const char *library = "libsondral.so";
#endif
    std::cerr << "sondral-tag: the Sondral library (" << library
              << ") cannot be loaded, or it lacks functions this program needs\n";
    return 3;
  }

  bool ok = true;
  for (const std::string &file : request.files) {
    if (request.extractPicture)
      ok &= ExtractPicture(file, *request.extractPicture, std::cout, std::cerr);
    else if (request.ChangesFiles())
      ok &= ChangeTags(file, request, std::cerr);
    else
      ok &= PrintTags(file, std::cout, std::cerr);
  }
  return ok ? 0 : 1;
}
