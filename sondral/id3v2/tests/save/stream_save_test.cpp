// Saving into a client's stream: the stream is cut when the tag shrinks, and
// a stream that fails a read or a write part-way gives the read or write
// error without a crash, and without a single byte that is neither what was
// there before nor what the finished save would have put there.
#include <gtest/gtest.h>

#include "exports/tests/memory_stream.h"
#include "id3v2/id3v2_save.h"
#include "save_test_support.h"

namespace sondral::testing {
namespace {

constexpr uint32_t kStart = 100;  // bytes before the tag that a save must never touch

void FillTag(Tid3v2tag &tag, size_t privBytes) {
  AddFrameWith(tag, "TIT2", Latin1("Title"));
  AddFrameWith(tag, "PRIV", Bytes(privBytes, 0x77));
}

// A stream of 100 bytes, a tag holding a PRIV frame of oldPriv bytes, audio.
Bytes StreamWithTag(size_t oldPriv, size_t audio) {
  test::MemoryStream stream(Audio(kStart, 1) + Audio(audio, 2));
  ClientStream client(stream.Object());
  Tid3v2tag tag;
  FillTag(tag, oldPriv);
  EXPECT_EQ(tag.SaveTagToStream(client, 255, 255, kStart), 0);
  return stream.Bytes;
}

TEST(SaveToClientStream, ShrinkingTagCutsTheStream) {
  const Bytes before = StreamWithTag(30000, 20000);
  test::MemoryStream stream(before);
  ClientStream client(stream.Object());
  Tid3v2tag tag;
  FillTag(tag, 10);
  ASSERT_EQ(tag.SaveTagToStream(client, 255, 255, kStart), 0);
  EXPECT_GT(stream.SetSizeCalls, 0);
  ASSERT_EQ(stream.Bytes.size(), kStart + tag.TagSize + 20000);
  EXPECT_EQ(Slice(stream.Bytes, 0, kStart), Audio(kStart, 1));
  EXPECT_EQ(Slice(stream.Bytes, kStart + tag.TagSize), Audio(20000, 2));
}

TEST(SaveToClientStream, StartBeyondTheEnd) {
  test::MemoryStream stream(Audio(50));
  ClientStream client(stream.Object());
  Tid3v2tag tag;
  FillTag(tag, 10);
  EXPECT_EQ(tag.SaveTagToStream(client, 255, 255, 51), 0x0800);
  EXPECT_EQ(stream.Bytes, Audio(50));
  // A negative start means the tag's own TagStart.
  tag.TagStart = 50;
  EXPECT_EQ(tag.SaveTagToStream(client, 255, 255, -1), 0);
  EXPECT_EQ(Slice(stream.Bytes, 0, 50), Audio(50));
  EXPECT_EQ(Slice(stream.Bytes, 50, 3), (Bytes{'I', 'D', '3'}));
}

struct FaultCase {
  const char *name;
  size_t oldPriv, newPriv;
};

class FailingClientStream : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FailingClientStream, FailsWithItsCodeAndWritesNothingStray) {
  const FaultCase &c = GetParam();
  const Bytes original = StreamWithTag(c.oldPriv, 60000);
  Bytes expected;
  {
    test::MemoryStream stream(original);
    ClientStream client(stream.Object());
    Tid3v2tag tag;
    FillTag(tag, c.newPriv);
    ASSERT_EQ(tag.SaveTagToStream(client, 255, 255, kStart), 0);
    expected = stream.Bytes;
  }
  const int64_t budgets[] = {0, 5, 10, 11, 4096, 16384, 16385, 30000, 50000, 70000, 100000, 1000000};
  for (bool failWrites : {true, false}) {
    for (int64_t budget : budgets) {
      SCOPED_TRACE(std::string(failWrites ? "write" : "read") + " budget " + std::to_string(budget));
      test::MemoryStream stream(original);
      (failWrites ? stream.WriteBudget : stream.ReadBudget) = budget;
      ClientStream client(stream.Object());
      Tid3v2tag tag;
      FillTag(tag, c.newPriv);
      const uint16_t result = tag.SaveTagToStream(client, 255, 255, kStart);
      if (result == 0) {
        EXPECT_EQ(stream.Bytes, expected);
        continue;
      }
      EXPECT_EQ(result, failWrites ? 0x0400 : 0x0300);
      EXPECT_EQ(tag.LastResult, 0);
      EXPECT_NE(tag.StatusText, "Save Complete");
      const Bytes &now = stream.Bytes;
      ASSERT_LE(now.size(), std::max(original.size(), expected.size()));
      EXPECT_EQ(Slice(now, 0, kStart), Slice(original, 0, kStart));
      size_t stray = 0;
      for (size_t p = 0; p < now.size(); ++p) {
        bool wasThere = p < original.size() ? now[p] == original[p] : now[p] == 0;
        bool belongs = p < expected.size() && now[p] == expected[p];
        if (!wasThere && !belongs) ++stray;
      }
      EXPECT_EQ(stray, 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingClientStream,
                         ::testing::Values(FaultCase{"Growing", 1000, 30000}, FaultCase{"Shrinking", 30000, 10},
                                           FaultCase{"GrowingPastTheAudio", 10, 90000}),
                         [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sondral::testing
