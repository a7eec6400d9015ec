// Tags of many frames, timed at two sizes so that the growth shows:
//  (a) ID3v2_Save of a tag in which every second frame is empty (the save
//      drops the empty ones), against the same tag without empty frames;
//  (b) sondral-tag listing a file of that many frames, as a process of its
//      own (output to /dev/null).
// Linear work takes about ten times as long for ten times the frames; each
// must stay well under a second for 100,000 frames.
//
//   bench_many_frames [folder]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "sondral.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Frames with distinct IDs, so no lookup by ID finds its frame at once.
std::string FrameId(int i) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string id = "T";
  for (int k = 0; k < 3; ++k, i /= 36) id += kChars[i % 36];
  return id;
}

// A tag of `frames` frames saved into a fresh file; with `everySecondEmpty`
// the odd frames have no data. Returns the seconds ID3v2_Save took.
double SaveTag(const std::string &file, int frames, bool everySecondEmpty) {
  std::filesystem::remove(file);
  SondralHandle tag = ID3v2_Create();
  for (int i = 0; i < frames; ++i) {
    const int32_t index = ID3v2_CreateFrame(tag, FrameId(i).c_str());
    if (everySecondEmpty && i % 2 == 1) continue;
    const char data[] = {0, 'x', 'y'};
    ID3v2_SetFrameDataP(tag, index, data, sizeof data);
  }
  const auto start = Clock::now();
  const int32_t result = ID3v2_Save(tag, file.c_str());
  const double seconds = Seconds(start);
  ID3v2_Free(tag);
  if (result != 0) std::fprintf(stderr, "save failed: 0x%04X\n", static_cast<unsigned>(result));
  return seconds;
}

double ListTag(const std::string &file) {
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::execl(SONDRAL_TAG_PROGRAM, "sondral-tag", file.c_str(), static_cast<char *>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return Seconds(start);
}

}  // namespace

int main(int argc, char **argv) {
  const std::filesystem::path folder =
      argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "sondral-many-frames";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "frames.mp3").string();
  std::printf("%-8s %22s %22s %18s\n", "frames", "save, half empty (s)", "save, none empty (s)",
              "sondral-tag list (s)");
  for (const int frames : {10000, 100000}) {
    const double halfEmpty = SaveTag(file, frames, true);
    const double full = SaveTag(file, frames, false);
    const double list = ListTag(file);
    std::printf("%-8d %22.3f %22.3f %18.3f\n", frames, halfEmpty, full, list);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
