/*
 * Builds the save benchmarks' test file: patterned filler written in whole 1 MiB blocks, then
 * Sondral's own tag class saves 12 text frames in front of it, so the benchmarks begin from a file
 * Sondral itself wrote.
 */
#include "bench_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "id3v2/id3v2_tag.h"

namespace bench {

std::vector<uint8_t> Latin1(const std::string &text) {
  // Sized first: g++ 12 at -O3 warns falsely on inserting into a one-byte vector.
  std::vector<uint8_t> body(text.size() + 1, 0);
  std::copy(text.begin(), text.end(), body.begin() + 1);
  return body;
}

void MakeFile(const std::filesystem::path &path, size_t audio) {
  if (std::filesystem::exists(path)) std::filesystem::remove(path);
  {
    std::vector<char> block(kMiB);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 ^ (i >> 11));
    FILE *f = std::fopen(path.c_str(), "wb");
    // Only whole blocks are written, so the size rounds up: an audio of 1.5 MiB writes two blocks,
    // 2 MiB.
    for (size_t done = 0; f && done < audio; done += block.size()) std::fwrite(block.data(), 1, block.size(), f);
    if (!f || std::fclose(f) != 0) std::exit(2);
  }
  static const char *ids[12] = {"TIT2", "TPE1", "TALB", "TRCK", "TCON", "TCOM",
                                "TPE2", "TPOS", "TENC", "TCOP", "TPUB", "TBPM"};
  sondral::Tid3v2tag tag;
  for (const char *id : ids) tag.Frames.At(tag.AddFrame(id)).Data = Latin1(std::string(id) + " of the song");
  // Any nonzero save result ends the program with status 2, as a failed open or close does above.
  if (tag.SaveTag(path.string(), 255, 255, -1) != 0) std::exit(2);
}

}  // namespace bench
