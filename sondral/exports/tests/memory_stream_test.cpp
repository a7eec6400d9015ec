// The test stream itself, called through its operation table as the
// library calls it.
#include <gtest/gtest.h>

#include "memory_stream.h"

namespace sondral::test {
namespace {

TEST(MemoryStream, ReadsWritesAndSeeksThroughItsTable) {
  MemoryStream stream({1, 2, 3, 4, 5});
  SondralStream *s = stream.Object();
  EXPECT_EQ(s->ops->GetSize(s), 5);
  // Origin 2 counts from the end, so the position becomes 5 + (-2) = 3.
  EXPECT_EQ(s->ops->Seek32(s, -2, 2), 3);
  uint8_t buffer[4] = {};
  // From position 3 of 5 only two bytes are left, so a read of 4 returns 2, namely 4 and 5.
  EXPECT_EQ(s->ops->Read(s, buffer, 4), 2);  // short at the end
  EXPECT_EQ(buffer[0], 4);
  const uint8_t more[] = {9, 9};
  // Origin 1 counts from the current position 5, giving 6, past the end; the write below grows the
  // bytes to 8 and fills the gap with 0.
  EXPECT_EQ(s->ops->Seek64(s, 1, 1), 6);
  EXPECT_EQ(s->ops->Write(s, more, 2), 2);
  EXPECT_EQ(stream.Bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 9, 9}));
  // SetSize32 goes through SetSize64, which cuts to 3 bytes, pulls the position back from 8 to 3
  // and counts one call.
  s->ops->SetSize32(s, 3);
  EXPECT_EQ(stream.Bytes.size(), 3u);
  EXPECT_EQ(s->ops->Seek64(s, 0, 1), 3);
  EXPECT_EQ(stream.SetSizeCalls, 1);
}

TEST(MemoryStream, FailsAfterItsBudget) {
  MemoryStream stream(std::vector<uint8_t>(100, 7));
  stream.ReadBudget = 10;
  stream.WriteBudget = 3;
  SondralStream *s = stream.Object();
  uint8_t buffer[8];
  EXPECT_EQ(s->ops->Read(s, buffer, 8), 8);
  // The read budget of 10 leaves 2 after the first read, and then none, though 100 bytes remain.
  EXPECT_EQ(s->ops->Read(s, buffer, 8), 2);
  EXPECT_EQ(s->ops->Read(s, buffer, 8), 0);
  EXPECT_EQ(s->ops->Write(s, buffer, 8), 3);
  EXPECT_EQ(s->ops->Write(s, buffer, 8), 0);
}

TEST(MemoryStream, ReadsAtMostItsPieceSize) {
  std::vector<uint8_t> bytes(20);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  MemoryStream stream(bytes);
  stream.MostPerRead = 7;
  SondralStream *s = stream.Object();
  std::vector<uint8_t> read(20);
  // MostPerRead caps each call, so the reads return 7, 7 and then the 6 left.
  EXPECT_EQ(s->ops->Read(s, read.data(), 20), 7);
  EXPECT_EQ(s->ops->Read(s, read.data() + 7, 20), 7);
  EXPECT_EQ(s->ops->Read(s, read.data() + 14, 20), 6);
  EXPECT_EQ(read, bytes);
}

}  // namespace
}  // namespace sondral::test
