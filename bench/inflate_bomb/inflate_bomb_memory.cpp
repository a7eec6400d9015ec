// Peak resident memory of loading a tag and reading its title, for titles
// stored as compressed frames that lie about their inflated size or truly
// inflate to a huge size, against a plain tag of the same size. Each case
// runs in a process of its own (this program started again with the case's
// name), so each peak is that case's alone.
//
//   bench_inflate_bomb [folder]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sondral.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kFillerSize = 1024 * 1024;  // every tag carries about 1 MiB

void Put32(Bytes &out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A 2.3 frame; a compressed one carries the inflated size it claims.
Bytes Frame(const char *id, const Bytes &body, bool compressed = false, uint32_t claimed = 0) {
  Bytes out(id, id + 4);
  Put32(out, static_cast<uint32_t>(body.size() + (compressed ? 4 : 0)));
  out.push_back(0);
  out.push_back(compressed ? 0x80 : 0x00);
  if (compressed) Put32(out, claimed);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Tag(const Bytes &frames) {
  Bytes out = {'I', 'D', '3', 3, 0, 0};
  const uint32_t size = static_cast<uint32_t>(frames.size());
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<uint8_t>((size >> shift) & 0x7F));
  out.insert(out.end(), frames.begin(), frames.end());
  return out;
}

// Deflates `prefix` followed by `zeros` zero bytes, a piece at a time.
Bytes DeflatePrefixAndZeros(const Bytes &prefix, uint64_t zeros) {
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) std::exit(2);
  Bytes out, piece(1 << 16);
  const Bytes block(1 << 20, 0);
  auto feed = [&](const uint8_t *data, size_t size, int flush) {
    z.next_in = const_cast<Bytef *>(data);
    z.avail_in = static_cast<uInt>(size);
    do {
      z.next_out = piece.data();
      z.avail_out = static_cast<uInt>(piece.size());
      deflate(&z, flush);
      out.insert(out.end(), piece.data(), piece.data() + (piece.size() - z.avail_out));
    } while (z.avail_out == 0);
  };
  feed(prefix.data(), prefix.size(), Z_NO_FLUSH);
  for (; zeros > block.size(); zeros -= block.size()) feed(block.data(), block.size(), Z_NO_FLUSH);
  feed(block.data(), static_cast<size_t>(zeros), Z_FINISH);
  deflateEnd(&z);
  return out;
}

Bytes Noise(size_t size) {
  Bytes out(size);
  uint32_t x = 12345;
  for (auto &b : out) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  return out;
}

struct Case {
  const char *name;
  const char *what;
  Bytes (*makeTag)();
};

const Bytes kTitle = {0, 'B', 'o', 'm', 'b'};

Bytes Filler() { return Frame("PRIV", Noise(kFillerSize)); }

// A title stored compressed: kTitle followed by zeros up to `inflated`
// bytes, with the inflated size it claims.
Bytes CompressedTitleTag(uint64_t inflated, uint32_t claimed) {
  const Bytes packed = DeflatePrefixAndZeros(kTitle, inflated - kTitle.size());
  return Tag(Frame("TIT2", packed, true, claimed) + Filler());
}

constexpr uint64_t kCeiling = SONDRAL_MAX_INFLATED_SIZE;
constexpr uint64_t kGiB = uint64_t{1} << 30;

// 20 comments with descriptions, each inflating to the most one frame may
// (64 MiB), in about 1.3 MB: ID3v2_GetCOMM looks at every one of them for
// the comment without a description, which none is.
Bytes ManyCommentsTag() {
  Bytes frames;
  for (int i = 0; i < 20; ++i) {
    const Bytes head = {0, 'e', 'n', 'g', 'd', static_cast<uint8_t>('a' + i), 0, 'x'};
    frames = frames + Frame("COMM", DeflatePrefixAndZeros(head, kCeiling - head.size()), true,
                            static_cast<uint32_t>(kCeiling));
  }
  return Tag(frames);
}

// A title that claims 100 inflated bytes and holds 1 MiB of zlib data that
// inflates to 1 GiB.
Bytes ClaimsLittleTag() {
  return Tag(Frame("TIT2", DeflatePrefixAndZeros(kTitle, kGiB - kTitle.size()), true, 100) + Filler());
}

const Case kCases[] = {
    {"plain", "plain title", [] { return Tag(Frame("TIT2", kTitle) + Filler()); }},
    {"claim", "small compressed title claiming 4 GiB",
     [] { return CompressedTitleTag(kTitle.size(), 0xFFFFFFFFu); }},
    {"most", "compressed title of 64 KiB inflating to 64 MiB, the most allowed",
     [] { return CompressedTitleTag(kCeiling, static_cast<uint32_t>(kCeiling)); }},
    {"bomb", "compressed title of 1 MiB inflating to 1 GiB",
     [] { return CompressedTitleTag(kGiB, static_cast<uint32_t>(kGiB)); }},
    {"little", "compressed title claiming 100 bytes, inflating to 1 GiB", ClaimsLittleTag},
    {"comms", "20 compressed comments of 64 MiB each, read by ID3v2_GetCOMM", ManyCommentsTag},
};

// Writes the case's tag as a file; its bytes are gone again before the
// measured process is forked, so they do not count in its peak.
size_t WriteCase(const Case &c, const std::string &file) {
  const Bytes tag = c.makeTag();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char *>(tag.data()), static_cast<std::streamsize>(tag.size()));
  return tag.size();
}

// The child: load the file and read its title.
int RunCase(const char *file) {
  SondralHandle tag = ID3v2_Create();
  const int32_t loaded = ID3v2_Load(tag, file);
  const char *title = ID3v2_GetAsciiText(tag, "TIT2");
  const char *comment = ID3v2_GetCOMM(tag);
  std::printf("%04X \"%s%s\"", static_cast<unsigned>(loaded), title ? title : "(null)",
              comment && *comment ? comment : "");
  ID3v2_Free(tag);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--case") == 0) return RunCase(argv[2]);

  const std::filesystem::path folder =
      argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "sondral-inflate-bomb";
  std::filesystem::create_directories(folder);
  std::printf("%-6s %10s %12s  %-8s %s\n", "case", "tag bytes", "peak RSS", "result", "what");
  for (const Case &c : kCases) {
    const std::string file = (folder / (std::string(c.name) + ".mp3")).string();
    const size_t tagBytes = WriteCase(c, file);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return 2;
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipeFds[1], STDOUT_FILENO);
      ::close(pipeFds[0]);
      ::execl("/proc/self/exe", argv[0], "--case", file.c_str(), static_cast<char *>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    char result[256] = {};
    ssize_t got = ::read(pipeFds[0], result, sizeof result - 1);
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    if (got < 0) got = 0;
    result[got] = 0;
    std::printf("%-6s %10zu %9.1f MiB  %-8s %s\n", c.name, tagBytes, usage.ru_maxrss / 1024.0, result,
                c.what);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
