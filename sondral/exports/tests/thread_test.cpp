// The library under ThreadSanitizer, built from its sources into this
// program: 8 threads load, read and save at the same time, each with handles
// of its own. Six work on files of their own; two share one file through
// two handles, where the file locks decide who goes first (a load or save
// then fails with the open error, 0x0100, and nothing else). ThreadSanitizer
// reports any data race and fails the run; the program also checks what it
// reads back. Exit status 0 when all held.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "sondral.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::atomic<int> failures{0};

void Fail(int thread, const std::string &what) {
  std::fprintf(stderr, "thread %d: %s\n", thread, what.c_str());
  ++failures;
}

// An untagged file of a little audio.
void WriteAudio(const fs::path &path) {
  std::vector<char> audio(20000);
  for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<char>(i * 7);
  std::ofstream(path, std::ios::binary).write(audio.data(), static_cast<std::streamsize>(audio.size()));
}

void Work(int thread, const std::string &path, bool shared) {
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    SondralHandle tag = ID3v2_Create();
    const int32_t loaded = ID3v2_Load(tag, path.c_str());
    // A new file has no tag yet (0x1000); a shared one may be busy (0x0100).
    if (loaded != 0 && loaded != 0x1000 && !(shared && loaded == 0x0100)) {
      Fail(thread, "load gave " + std::to_string(loaded));
    } else if (loaded != 0x0100) {
      const std::string title = "Thread " + std::to_string(thread) + " round " + std::to_string(round);
      ID3v2_SetAsciiText(tag, "TIT2", title.c_str());
      ID3v2_SetAsciiText(tag, "TCON", "(17)");
      ID3v2_SetCOMM(tag, title.c_str(), "");
      if (std::strcmp(ID3v2_GetGenre(tag), "Rock") != 0) Fail(thread, "genre");
      if (title != ID3v2_GetCOMM(tag)) Fail(thread, "comment");
      const int32_t saved = ID3v2_Save(tag, path.c_str());
      if (saved != 0 && !(shared && saved == 0x0100)) Fail(thread, "save gave " + std::to_string(saved));
      if (!shared && saved == 0) {
        SondralHandle check = ID3v2_Create();
        if (ID3v2_Load(check, path.c_str()) != 0 || title != ID3v2_GetAsciiText(check, "TIT2"))
          Fail(thread, "the saved title does not read back");
        ID3v2_Free(check);
      }
    }
    ID3v2_Free(tag);
    SondralHandle v1 = ID3v1_Create();
    ID3v1_SetTitle(v1, "Title");
    ID3v1_Load(v1, path.c_str());
    ID3v1_Free(v1);
  }
}

}  // namespace

int main() {
  const sondral::testing::TempFolder files;
  const fs::path &folder = files.Folder();
  std::vector<std::thread> threads;
  const std::string sharedFile = (folder / "shared.mp3").string();
  WriteAudio(sharedFile);
  for (int thread = 0; thread < 8; ++thread) {
    const bool shared = thread >= 6;
    std::string path = sharedFile;
    if (!shared) {
      path = (folder / ("own" + std::to_string(thread) + ".mp3")).string();
      WriteAudio(path);
    }
    threads.emplace_back(Work, thread, path, shared);
  }
  for (std::thread &thread : threads) thread.join();
  if (failures == 0) std::printf("8 threads: every result as expected\n");
  return failures == 0 ? 0 : 1;
}
