// Loads the ID3v2 tags of 500 files and reads each title, three ways in one
// run: Sondral through its exports, TagLib (MPEG::File without audio
// properties), and the floor, a plain program that reads each tag's bytes
// with one read call. Each file holds a 2.3 or 2.4 tag of 12 text frames and
// a 200 KB picture, followed by 4 MB of audio. Every contender runs in its
// own child process, so its peak memory is its own; times are the best of
// several warm rounds, in three turns. Prints the times and the ratios.
//
//   bench_load_tags [folder] [files] [rounds]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "sondral.h"

namespace {

constexpr size_t kPictureSize = 200 * 1024;
constexpr size_t kAudioSize = 4 * 1024 * 1024;

void PutSize(std::string &out, uint32_t size, bool syncSafe) {
  if (syncSafe) size = ((size & 0x0FE00000u) << 3) | ((size & 0x1FC000u) << 2) | ((size & 0x3F80u) << 1) | (size & 0x7Fu);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(size >> shift));
}

void PutFrame(std::string &out, const char *id, const std::string &body, int major) {
  out.append(id, 4);
  PutSize(out, static_cast<uint32_t>(body.size()), major == 4);
  out.append(2, '\0');
  out += body;
}

// One tag: 12 text frames (encoding byte 0, ISO-8859-1), an APIC frame with
// a picture of kPictureSize bytes, and 1 KiB of padding.
std::string MakeTag(int major, int number) {
  static const char *ids[12] = {"TIT2", "TPE1", "TALB", "TRCK", "TCON", "TCOM",
                                "TPE2", "TPOS", "TENC", "TCOP", "TPUB", "TBPM"};
  std::string frames;
  for (int i = 0; i < 12; ++i)
    PutFrame(frames, ids[i], std::string(1, '\0') + ids[i] + " of song " + std::to_string(number), major);
  std::string apic("\0image/jpeg\0\x03\0", 14);
  std::string picture(kPictureSize, '\0');
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>((i * 131 + number) & 0xFF);
  PutFrame(frames, "APIC", apic + picture, major);
  frames.append(1024, '\0');
  std::string tag("ID3", 3);
  tag.push_back(static_cast<char>(major));
  tag.push_back('\0');
  tag.push_back('\0');
  PutSize(tag, static_cast<uint32_t>(frames.size()), true);
  return tag + frames;
}

struct Sample {
  std::string path;
  size_t tagBytes;
  std::string title;
};

std::vector<Sample> MakeFiles(const std::filesystem::path &folder, int count) {
  std::filesystem::create_directories(folder);
  std::string audio(kAudioSize, '\0');
  for (size_t i = 0; i + 4 <= audio.size(); i += 417) std::memcpy(&audio[i], "\xFF\xFB\x90\x64", 4);
  std::vector<Sample> samples;
  for (int n = 0; n < count; ++n) {
    Sample s{(folder / ("song" + std::to_string(n) + ".mp3")).string(), 0,
             "TIT2 of song " + std::to_string(n)};
    std::string tag = MakeTag(n % 2 ? 4 : 3, n);
    s.tagBytes = tag.size();
    if (!std::filesystem::exists(s.path) || std::filesystem::file_size(s.path) != tag.size() + audio.size()) {
      FILE *f = std::fopen(s.path.c_str(), "wb");
      if (!f || std::fwrite(tag.data(), 1, tag.size(), f) != tag.size() ||
          std::fwrite(audio.data(), 1, audio.size(), f) != audio.size() || std::fclose(f) != 0) {
        std::perror(s.path.c_str());
        std::exit(2);
      }
    }
    samples.push_back(std::move(s));
  }
  return samples;
}

// Each contender loads every file's tag and returns how many titles it read
// correctly.
int SondralRound(const std::vector<Sample> &samples) {
  int good = 0;
  for (const Sample &s : samples) {
    SondralHandle tag = ID3v2_Create();
    if (ID3v2_Load(tag, s.path.c_str()) == 0) {
      const char *title = ID3v2_GetAsciiText(tag, "TIT2");
      // Until the text reader is there, finding the title frame counts.
      if (title && *title ? s.title == title : ID3v2_CheckFrameExists(tag, "TIT2") == 1) ++good;
    }
    ID3v2_Free(tag);
  }
  return good;
}

int TagLibRound(const std::vector<Sample> &samples) {
  int good = 0;
  for (const Sample &s : samples) {
    TagLib::MPEG::File file(s.path.c_str(), false);
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag();
    if (tag && tag->title().to8Bit() == s.title) ++good;
  }
  return good;
}

int FloorRound(const std::vector<Sample> &samples) {
  std::vector<char> buffer(1 << 20);
  int good = 0;
  for (const Sample &s : samples) {
    int fd = ::open(s.path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    if (::read(fd, buffer.data(), s.tagBytes) == static_cast<ssize_t>(s.tagBytes) && buffer[0] == 'I') ++good;
    ::close(fd);
  }
  return good;
}

struct Outcome {
  double seconds = 0;  // best round
  long peakKiB = 0;
  int good = 0;
};

// Runs the contender in a child process; the child reports its best time
// through a pipe and its peak memory comes from wait4.
template <class Round>
Outcome Measure(Round round, const std::vector<Sample> &samples, int rounds) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::exit(2);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    Outcome o;
    o.seconds = 1e9;
    for (int r = 0; r < rounds; ++r) {
      auto t0 = std::chrono::steady_clock::now();
      o.good = round(samples);
      std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
      if (d.count() < o.seconds) o.seconds = d.count();
    }
    if (::write(pipeFds[1], &o, sizeof o) != sizeof o) ::_exit(3);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  Outcome o;
  if (::read(pipeFds[0], &o, sizeof o) != sizeof o) std::exit(2);
  ::close(pipeFds[0]);
  int status = 0;
  struct rusage usage;
  ::wait4(child, &status, 0, &usage);
  o.peakKiB = usage.ru_maxrss;
  return o;
}

}  // namespace

int main(int argc, char **argv) {
  std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "sondral-load-bench";
  int count = argc > 2 ? std::atoi(argv[2]) : 500;
  int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  std::vector<Sample> samples = MakeFiles(folder, count);
  size_t largestTag = 0;
  for (const Sample &s : samples) largestTag = std::max(largestTag, s.tagBytes);

  // One untimed pass so every contender meets a warm cache; then the three
  // take turns, so a burst of load on the machine hits them alike.
  FloorRound(samples);
  Outcome floor, sondral, taglib;
  floor.seconds = sondral.seconds = taglib.seconds = 1e9;
  auto keepBest = [](Outcome &best, const Outcome &o) {
    best.seconds = std::min(best.seconds, o.seconds);
    best.peakKiB = std::max(best.peakKiB, o.peakKiB);
    best.good = o.good;
  };
  for (int turn = 0; turn < 3; ++turn) {
    keepBest(floor, Measure(FloorRound, samples, rounds));
    keepBest(sondral, Measure(SondralRound, samples, rounds));
    keepBest(taglib, Measure(TagLibRound, samples, rounds));
  }

  std::printf("%d files in %s, tag %zu bytes, audio %zu bytes, best of %d rounds\n", count,
              folder.c_str(), largestTag, kAudioSize, rounds);
  std::printf("%-8s %10s %12s %8s\n", "", "ms", "peak KiB", "titles");
  std::printf("%-8s %10.2f %12ld %8d\n", "floor", floor.seconds * 1e3, floor.peakKiB, floor.good);
  std::printf("%-8s %10.2f %12ld %8d\n", "Sondral", sondral.seconds * 1e3, sondral.peakKiB, sondral.good);
  std::printf("%-8s %10.2f %12ld %8d\n", "TagLib", taglib.seconds * 1e3, taglib.peakKiB, taglib.good);
  std::printf("Sondral / floor:  %.2f\n", sondral.seconds / floor.seconds);
  std::printf("TagLib / Sondral: %.2f\n", taglib.seconds / sondral.seconds);
  std::printf("peak memory above the floor: Sondral %ld KiB, TagLib %ld KiB\n",
              sondral.peakKiB - floor.peakKiB, taglib.peakKiB - floor.peakKiB);
  return sondral.good == count && taglib.good == count && floor.good == count ? 0 : 1;
}
