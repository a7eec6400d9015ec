// Saving ID3v2 tags into large files, in one run:
//  (a) a re-save whose new tag still fits into the old one, Sondral against
//      TagLib making the same edit, on files of 10 MB and 100 MB: neither
//      should touch the audio, so the time must not grow with the file;
//  (b) a save that grows the tag of a 100 MB file, so the whole audio moves
//      in place, against cp of that file (warm cache).
// Every measured operation runs in a child process of its own, so its peak
// memory is its own; times are the best of several rounds.
//
//   bench_save_tags [folder] [rounds]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "bench_files.h"
#include "id3v2/id3v2_tag.h"

namespace fs = std::filesystem;

namespace {

using bench::kMiB;
using bench::Latin1;
using bench::MakeFile;

struct Outcome {
  double seconds = 1e9;  // best round
  long peakKiB = 0;      // largest peak of a round
  bool ok = true;
};

// Runs prepare in this process (untimed), then work in a child; the child
// reports the time of work through a pipe, wait4 gives its peak memory.
Outcome Measure(int rounds, const std::function<void(int)> &prepare, const std::function<bool(int)> &work) {
  Outcome best;
  for (int r = 0; r < rounds; ++r) {
    prepare(r);
    int fds[2];
    if (::pipe(fds) != 0) std::exit(2);
    pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      auto t0 = std::chrono::steady_clock::now();
      bool ok = work(r);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      Outcome o{seconds, 0, ok};
      if (::write(fds[1], &o, sizeof o) != sizeof o) ::_exit(3);
      ::_exit(0);
    }
    ::close(fds[1]);
    Outcome o;
    if (::read(fds[0], &o, sizeof o) != sizeof o) std::exit(2);
    ::close(fds[0]);
    int status = 0;
    struct rusage usage;
    ::wait4(child, &status, 0, &usage);
    best.seconds = std::min(best.seconds, o.seconds);
    best.peakKiB = std::max(best.peakKiB, usage.ru_maxrss);
    best.ok = best.ok && o.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return best;
}



bool SondralRetitle(const fs::path &path, int round) {
  sondral::Tid3v2tag tag;
  if (tag.LoadTag(path.string(), 0) != 0) return false;
  uint32_t index = tag.Frames.Count() > 0 ? 1 : 0;
  if (index == 0 || tag.Frames.At(index).ID != "TIT2") return false;
  tag.Frames.At(index).Data = Latin1("Title of round " + std::to_string(round));
  return tag.SaveTag("=", 255, 255, -1) == 0;
}

bool TagLibRetitle(const fs::path &path, int round) {
  TagLib::MPEG::File file(path.c_str(), false);
  if (!file.isValid() || !file.ID3v2Tag()) return false;
  file.ID3v2Tag()->setTitle(("Title of round " + std::to_string(round)).c_str());
  return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3);
}

// Adds a 64 KiB frame: far more than the padding, so the audio moves.
bool SondralGrow(const fs::path &path) {
  sondral::Tid3v2tag tag;
  if (tag.LoadTag(path.string(), 0) != 0) return false;
  tag.Frames.At(tag.AddFrame("PRIV")).Data.assign(64 * 1024, 0x5A);
  return tag.SaveTag("=", 255, 255, -1) == 0;
}

bool SondralLoadOnly(const fs::path &path) {
  sondral::Tid3v2tag tag;
  return tag.LoadTag(path.string(), 0) == 0;
}

bool Copy(const fs::path &from, const fs::path &to) {
  pid_t child = ::fork();
  if (child == 0) {
    ::execlp("cp", "cp", from.c_str(), to.c_str(), static_cast<char *>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Row(const char *name, const Outcome &o) {
  std::printf("  %-34s %9.2f ms %9ld KiB peak%s\n", name, o.seconds * 1e3, o.peakKiB, o.ok ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char **argv) {
  fs::path folder = argc > 1 ? argv[1] : fs::temp_directory_path() / "sondral-save-bench";
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  fs::create_directories(folder);
  const auto none = [](int) {};

  std::printf("(a) re-saving a tag that still fits, best of %d rounds\n", rounds);
  double fit[2][2] = {};
  bool ok = true;
  const size_t sizes[2] = {10 * kMiB, 100 * kMiB};
  for (int s = 0; s < 2; ++s) {
    fs::path path = folder / ("fit-" + std::to_string(sizes[s] / kMiB) + ".mp3");
    MakeFile(path, sizes[s]);
    Outcome sondral = Measure(rounds, none, [&](int r) { return SondralRetitle(path, r); });
    Outcome taglib = Measure(rounds, none, [&](int r) { return TagLibRetitle(path, r); });
    std::printf(" %zu MB file\n", sizes[s] / kMiB);
    Row("Sondral", sondral);
    Row("TagLib", taglib);
    fit[s][0] = sondral.seconds;
    fit[s][1] = taglib.seconds;
    ok = ok && sondral.ok && taglib.ok;
  }

  std::printf("(b) growing the tag of a 100 MB file, warm cache, best of %d rounds\n", rounds);
  fs::path master = folder / "grow-master.mp3", work = folder / "grow.mp3", copy = folder / "copy.mp3";
  MakeFile(master, 100 * kMiB);
  const auto fresh = [&](int) {
    fs::remove(copy);
    fs::copy_file(master, work, fs::copy_options::overwrite_existing);
  };
  Copy(master, copy);  // warms the cache
  Outcome cp = Measure(rounds, fresh, [&](int) { return Copy(master, copy); });
  Outcome grow = Measure(rounds, fresh, [&](int) { return SondralGrow(work); });
  Outcome load = Measure(1, fresh, [&](int) { return SondralLoadOnly(work); });
  Row("cp", cp);
  Row("Sondral, save that grows the tag", grow);
  Row("Sondral, load only (baseline)", load);
  ok = ok && cp.ok && grow.ok && load.ok;

  std::printf("ratios\n");
  std::printf("  fit, Sondral / TagLib:   10 MB %.2f, 100 MB %.2f\n", fit[0][0] / fit[0][1], fit[1][0] / fit[1][1]);
  std::printf("  fit, 100 MB / 10 MB:     Sondral %.2f, TagLib %.2f\n", fit[1][0] / fit[0][0], fit[1][1] / fit[0][1]);
  std::printf("  grow, Sondral / cp:      %.2f (goal <= 1.5)\n", grow.seconds / cp.seconds);
  std::printf("  grow, peak memory above loading the tag: %ld KiB (goal < 10240)\n", grow.peakKiB - load.peakKiB);
  fs::remove(master);
  fs::remove(work);
  fs::remove(copy);
  return ok ? 0 : 1;
}
