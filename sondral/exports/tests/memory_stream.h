// A client stream over memory for tests of the exports that take streams.
// It behaves like a growable memory stream (writes past the end extend it,
// seeks may go past the end) and can be told to fail: after a given number
// of bytes, a read or write moves only what is left of its budget, and a
// read may be told to move at most a few bytes per call; the library must
// treat either as a read or write error.
//
//   MemoryStream stream(bytes);
//   SondralStream *object = stream.Object();   // a "stream object" argument
//   ID3v2_LoadFromStream(tag, &object, 0);       // a "stream variable" argument
#ifndef SONDRAL_EXPORTS_TESTS_MEMORY_STREAM_H
#define SONDRAL_EXPORTS_TESTS_MEMORY_STREAM_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "sondral.h"

namespace sondral::test {

class MemoryStream : public SondralStream {
 public:
  static constexpr int64_t kNoLimit = -1;

  explicit MemoryStream(std::vector<uint8_t> bytes = {}) : Bytes(std::move(bytes)) {
    ops = &kOps;
  }
  MemoryStream(const MemoryStream &) = delete;
  MemoryStream &operator=(const MemoryStream &) = delete;

  SondralStream *Object() { return this; }

  std::vector<uint8_t> Bytes;
  int64_t Position = 0;
  // Bytes that reads / writes may still move before they come up short.
  int64_t ReadBudget = kNoLimit;
  int64_t WriteBudget = kNoLimit;
  // Bytes one read moves at most, however many it is asked for.
  int64_t MostPerRead = kNoLimit;
  // Calls of the set-size operations seen, for tests that a stream was cut.
  int SetSizeCalls = 0;

 private:
  static MemoryStream &Self(SondralStream *self) { return *static_cast<MemoryStream *>(self); }

  static int32_t Allowed(int64_t &budget, int32_t count) {
    if (count <= 0) return 0;
    if (budget == kNoLimit) return count;
    int32_t allowed = static_cast<int32_t>(std::min<int64_t>(budget, count));
    budget -= allowed;
    return allowed;
  }

  static int64_t SONDRAL_CALL GetSize(SondralStream *self) {
    return static_cast<int64_t>(Self(self).Bytes.size());
  }
  static void SONDRAL_CALL SetSize32(SondralStream *self, int32_t size) { SetSize64(self, size); }
  static void SONDRAL_CALL SetSize64(SondralStream *self, int64_t size) {
    MemoryStream &s = Self(self);
    ++s.SetSizeCalls;
    s.Bytes.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
    s.Position = std::min<int64_t>(s.Position, static_cast<int64_t>(s.Bytes.size()));
  }
  static int32_t SONDRAL_CALL Read(SondralStream *self, void *buffer, int32_t count) {
    MemoryStream &s = Self(self);
    int64_t left = static_cast<int64_t>(s.Bytes.size()) - s.Position;
    if (s.Position < 0 || left <= 0 || count <= 0) return 0;
    int64_t most = s.MostPerRead == kNoLimit ? left : std::min(left, s.MostPerRead);
    int32_t wanted = static_cast<int32_t>(std::min<int64_t>(most, count));
    int32_t moved = Allowed(s.ReadBudget, wanted);
    std::memcpy(buffer, s.Bytes.data() + s.Position, static_cast<size_t>(moved));
    s.Position += moved;
    return moved;
  }
  static int32_t SONDRAL_CALL Write(SondralStream *self, const void *buffer, int32_t count) {
    MemoryStream &s = Self(self);
    if (s.Position < 0) return 0;
    int32_t moved = Allowed(s.WriteBudget, count);
    size_t end = static_cast<size_t>(s.Position) + static_cast<size_t>(moved);
    if (end > s.Bytes.size()) s.Bytes.resize(end);
    if (moved > 0) std::memcpy(s.Bytes.data() + s.Position, buffer, static_cast<size_t>(moved));
    s.Position += moved;
    return moved;
  }
  static int64_t SONDRAL_CALL Seek64(SondralStream *self, int64_t offset, uint16_t origin) {
    MemoryStream &s = Self(self);
    int64_t base = origin == 1 ? s.Position : origin == 2 ? static_cast<int64_t>(s.Bytes.size()) : 0;
    s.Position = base + offset;
    return s.Position;
  }
  static int32_t SONDRAL_CALL Seek32(SondralStream *self, int32_t offset, uint16_t origin) {
    return static_cast<int32_t>(Seek64(self, offset, origin));
  }

  static constexpr SondralStreamOps kOps = {GetSize, SetSize32, SetSize64, Read,
                                            Write,   Seek32,    Seek64};
};

}  // namespace sondral::test

#endif
