// A 2.4 tag of 20 COMM frames flagged compressed, half without a data
// length indicator and half with one of 0, each holding a deflate stream of
// many MiB in about 65 KB: a tag of about 1.3 MB whose frames inflate far
// past its inflation budget. Measures a save through the library (peak
// memory with /usr/bin/time -v, CPU here) and the CPU of one ID3v2_GetCOMM,
// which looks at every comment and finds none with the empty description.
//
//   bench_compressed_save make FILE [MIB]   writes the file (MIB inflated per frame, default 64)
//   bench_compressed_save save FILE         loads, sets the title, saves
//   bench_compressed_save comm FILE [N]     loads, then N (default 20) ID3v2_GetCOMM calls
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "sondral.h"

namespace {

using Bytes = std::vector<uint8_t>;

void SyncSafe(Bytes &out, uint32_t value) {
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<uint8_t>((value >> shift) & 0x7F));
}

// The zlib stream of `plain` bytes: a comment header and zeros, deflated in
// pieces so that no buffer of the inflated size is ever made here.
Bytes DeflatedComment(int number, size_t plain) {
  std::string head = std::string(1, '\0') + "eng" + "note " + std::to_string(number) + '\0' + "text";
  z_stream z{};
  deflateInit(&z, 9);
  Bytes out;
  std::vector<uint8_t> zeros(1 << 20, 0), chunk(1 << 16);
  size_t left = plain;
  auto pump = [&](const uint8_t *data, size_t size, int flush) {
    z.next_in = const_cast<uint8_t *>(data);
    z.avail_in = static_cast<uInt>(size);
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      deflate(&z, flush);
      out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    } while (z.avail_out == 0);
  };
  pump(reinterpret_cast<const uint8_t *>(head.data()), head.size(), Z_NO_FLUSH);
  left -= head.size();
  while (left > 0) {
    const size_t piece = std::min(left, zeros.size());
    left -= piece;
    pump(zeros.data(), piece, left == 0 ? Z_FINISH : Z_NO_FLUSH);
  }
  deflateEnd(&z);
  return out;
}

int Make(const char *file, size_t mib) {
  Bytes frames;
  for (int i = 0; i < 20; ++i) {
    const Bytes packed = DeflatedComment(i, mib << 20);
    const bool indicator = i % 2 == 1;  // one of 0
    Bytes frame = {'C', 'O', 'M', 'M'};
    SyncSafe(frame, static_cast<uint32_t>(packed.size() + (indicator ? 4 : 0)));
    frame.push_back(0);
    frame.push_back(indicator ? 0x09 : 0x08);
    if (indicator) SyncSafe(frame, 0);
    frame.insert(frame.end(), packed.begin(), packed.end());
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  Bytes tag = {'I', 'D', '3', 4, 0, 0};
  SyncSafe(tag, static_cast<uint32_t>(frames.size() + 1024));
  tag.insert(tag.end(), frames.begin(), frames.end());
  tag.resize(tag.size() + 1024, 0);
  for (int i = 0; i < 100000; ++i) tag.push_back(static_cast<uint8_t>(i * 7));  // audio
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(tag.data()), static_cast<std::streamsize>(tag.size()));
  std::printf("%s: %zu bytes\n", file, tag.size());
  return 0;
}

double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s make|save|comm FILE [N]\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const char *file = argv[2];
  if (mode == "make") return Make(file, argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 64);
  SondralHandle tag = ID3v2_Create();
  const int32_t loaded = ID3v2_Load(tag, file);
  double start = Cpu();
  if (mode == "save") {
    ID3v2_SetAsciiText(tag, "TIT2", "A new title");
    const int32_t saved = ID3v2_Save(tag, file);
    std::printf("load %04X save %04X: %.2f CPU-s\n", loaded, saved, Cpu() - start);
  } else if (mode == "comm") {
    const int calls = argc > 3 ? std::atoi(argv[3]) : 20;
    for (int i = 0; i < calls; ++i) ID3v2_GetCOMM(tag);
    std::printf("load %04X: %.4f CPU-s per ID3v2_GetCOMM\n", loaded, (Cpu() - start) / calls);
  }
  ID3v2_Free(tag);
  return 0;
}
