// Growing the tag of a file whose size is a whole number of blocks, where the
// file system shifts blocks (ext4, XFS): the audio is not copied, so the
// time must not depend on the file's size. Files of 10 MB and 1 GB, each
// timed three ways in one run:
//  - the save that shifts the audio (a 64 KiB frame is added, the default
//    padding keeps the growth a whole number of blocks);
//  - the copying move: the same frame with 1 byte of padding, so the growth
//    is off the block grid and the shift is refused;
//  - cp of the file (warm cache).
// The saves are timed with their load, each in a child process of its own,
// on a file synced to the disk before the round, with its pages dropped from
// the page cache or all read in (inserting blocks drops the cached pages
// behind the insertion, which costs time in proportion to them); times are
// the best of several rounds. The folder must lie on the file system to
// measure (the default, the system's temporary folder, is ext4 here).
//
//   bench_grow_in_place [folder] [rounds]
#include <fcntl.h>
#include <sys/vfs.h>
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

#include "bench_files.h"
#include "id3v2/id3v2_tag.h"

namespace fs = std::filesystem;

namespace {

using bench::kMiB;
using bench::Latin1;
using bench::MakeFile;

struct Outcome {
  double seconds = 1e9;  // best round
  bool ok = true;
};

// Runs prepare in this process (untimed), then work in a child that reports
// its own time through a pipe.
Outcome Measure(int rounds, const std::function<void()> &prepare, const std::function<bool()> &work) {
  Outcome best;
  for (int r = 0; r < rounds; ++r) {
    prepare();
    int fds[2];
    if (::pipe(fds) != 0) std::exit(2);
    pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      auto t0 = std::chrono::steady_clock::now();
      bool ok = work();
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      Outcome o{seconds, ok};
      if (::write(fds[1], &o, sizeof o) != sizeof o) ::_exit(3);
      ::_exit(0);
    }
    ::close(fds[1]);
    Outcome o;
    if (::read(fds[0], &o, sizeof o) != sizeof o) std::exit(2);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    best.seconds = std::min(best.seconds, o.seconds);
    best.ok = best.ok && o.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return best;
}



// Adds a 64 KiB frame: far more than the padding, so the audio moves. With
// offGrid the padding is 1 byte, and the growth no whole number of blocks.
bool Grow(const fs::path &path, bool offGrid) {
  sondral::Tid3v2tag tag;
  if (tag.LoadTag(path.string(), 0) != 0) return false;
  tag.Frames.At(tag.AddFrame("PRIV")).Data.assign(64 * 1024, 0x5A);
  if (offGrid) {
    tag.PaddingMode = sondral::PaddingModes::Keep;
    tag.PaddingSize = 1;
  }
  const uint64_t before = fs::file_size(path);
  if (tag.SaveTag("=", 255, 255, -1) != 0) return false;
  return ((fs::file_size(path) - before) % 4096 == 0) != offGrid;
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

// Syncs the file to the disk, then either drops its pages from the page
// cache, as for a file that was not read lately, or reads all of it in.
void Settle(const fs::path &path, bool cached) {
  int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0 || ::fsync(fd) != 0) std::exit(2);
  if (cached) {
    std::vector<char> buffer(kMiB);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
  } else {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  }
  ::close(fd);
}

void Row(const char *name, const Outcome &o) {
  std::printf("  %-50s %10.3f ms%s\n", name, o.seconds * 1e3, o.ok ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char **argv) {
  fs::path folder = argc > 1 ? argv[1] : fs::temp_directory_path() / "sondral-grow-bench";
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  fs::create_directories(folder);
  struct statfs info;
  if (::statfs(folder.c_str(), &info) == 0)
    std::printf("folder %s, file system type 0x%lx, block size %ld\n", folder.c_str(),
                static_cast<unsigned long>(info.f_type), static_cast<long>(info.f_bsize));

  const size_t sizes[2] = {10 * kMiB, 1024 * kMiB};
  const char *names[2] = {"10 MB", "1 GB"};
  Outcome shiftWarm[2], shiftCold[2], move[2], cp[2];
  bool ok = true;
  for (int s = 0; s < 2; ++s) {
    fs::path master = folder / "master.mp3", work = folder / "work.mp3", copy = folder / "copy.mp3";
    MakeFile(master, sizes[s]);
    std::printf("%s file (%ju bytes), best of %d rounds\n", names[s], static_cast<uintmax_t>(fs::file_size(master)),
                rounds);
    // Every round grows the same file's tag again by a 64 KiB frame.
    fs::copy_file(master, work, fs::copy_options::overwrite_existing);
    shiftCold[s] = Measure(rounds, [&] { Settle(work, false); }, [&] { return Grow(work, false); });
    shiftWarm[s] = Measure(rounds, [&] { Settle(work, true); }, [&] { return Grow(work, false); });
    fs::copy_file(master, work, fs::copy_options::overwrite_existing);
    move[s] = Measure(rounds, [&] { Settle(work, true); }, [&] { return Grow(work, true); });
    Copy(master, copy);  // warms the cache
    cp[s] = Measure(rounds, [&] { fs::remove(copy); }, [&] { return Copy(master, copy); });
    Row("shift, file not in the page cache", shiftCold[s]);
    Row("shift, file in the page cache", shiftWarm[s]);
    Row("copying move (growth off the block grid), cached", move[s]);
    Row("cp of the file, cached", cp[s]);
    ok = ok && shiftWarm[s].ok && shiftCold[s].ok && move[s].ok && cp[s].ok;
    fs::remove(master);
    fs::remove(work);
    fs::remove(copy);
  }

  std::printf("ratios\n");
  std::printf("  shift, 1 GB / 10 MB:    cached %.2f, not cached %.2f (goal < 1.5)\n",
              shiftWarm[1].seconds / shiftWarm[0].seconds, shiftCold[1].seconds / shiftCold[0].seconds);
  std::printf("  shift on 1 GB:          cached %.3f ms, not cached %.3f ms (goal < 5 ms)\n",
              shiftWarm[1].seconds * 1e3, shiftCold[1].seconds * 1e3);
  for (int s = 0; s < 2; ++s)
    std::printf("  %-6s shift / move %.4f (cached %.4f), shift / cp %.4f (cached %.4f), move / cp %.2f\n",
                names[s], shiftCold[s].seconds / move[s].seconds, shiftWarm[s].seconds / move[s].seconds,
                shiftCold[s].seconds / cp[s].seconds, shiftWarm[s].seconds / cp[s].seconds,
                move[s].seconds / cp[s].seconds);
  return ok ? 0 : 1;
}
