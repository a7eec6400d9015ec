#include "file_replacement.h"

namespace sondral {

std::unique_ptr<FileStream> OpenToRewrite(const std::string &fileName) {
  // A few rounds: each one that fails found a save finishing in between.
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::unique_ptr<FileStream> file = FileStream::Open(fileName, FileStream::Mode::ReadWrite);
    if (!file || StillNamed(*file, fileName)) return file;
  }
  return nullptr;
}

}  // namespace sondral
