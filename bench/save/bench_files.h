// The files the save benchmarks work on: MPEG-like audio behind a 2.3 tag
// that Sondral saved (12 text frames and the default padding, so the file's
// size is a multiple of 4096 bytes).
#ifndef BENCH_SAVE_BENCH_FILES_H
#define BENCH_SAVE_BENCH_FILES_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

constexpr size_t kMiB = 1024 * 1024;

// A text frame's data: encoding byte 0, then the text.
std::vector<uint8_t> Latin1(const std::string &text);

// Writes `audio` bytes behind the tag, replacing any file at `path`.
void MakeFile(const std::filesystem::path &path, size_t audio);

}  // namespace bench

#endif  // BENCH_SAVE_BENCH_FILES_H
