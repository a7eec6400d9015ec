// Moving the audio in place: every case of growing and shrinking ends with the
// audio intact right after the new tag, in pieces of at most 16 KiB, and a
// failing stream stops the move at the failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

#include "id3v2/id3v2_save_room.h"
#include "testing/temp_folder.h"

namespace sondral {
namespace {

std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((i * 131 + seed) ^ (i >> 8));
  return bytes;
}

// A memory stream that records the largest single read or write and can
// fail every write once a number of bytes has been written.
class RecordingStream : public TagStream {
 public:
  explicit RecordingStream(std::vector<uint8_t> bytes) : memory_(std::move(bytes)) {}
  Kind StreamKind() const override { return Kind::Client; }
  int64_t Size() override { return memory_.Size(); }
  bool SetSize(int64_t size) override { return memory_.SetSize(size); }
  int64_t Seek(int64_t offset, SeekOrigin origin) override { return memory_.Seek(offset, origin); }
  int32_t Read(void *buffer, int32_t count) override {
    largest = std::max(largest, count);
    return memory_.Read(buffer, count);
  }
  int32_t Write(const void *buffer, int32_t count) override {
    largest = std::max(largest, count);
    if (written + static_cast<uint64_t>(count) > writeLimit) return 0;
    written += static_cast<uint64_t>(count);
    return memory_.Write(buffer, count);
  }
  std::vector<uint8_t> &Bytes() { return memory_.Bytes(); }

  int32_t largest = 0;
  uint64_t written = 0;
  uint64_t writeLimit = UINT64_MAX;

 private:
  MemoryStream memory_;
};

struct RoomCase {
  const char *name;
  uint64_t start, oldSize, audio, newSize;
};

class MakeRoomTest : public ::testing::TestWithParam<RoomCase> {
 protected:
  // Bytes before the tag, the old tag, the audio, and all three in a row.
  void SetUp() override {
    const RoomCase &c = GetParam();
    prefix = Pattern(c.start, 1);
    audio = Pattern(c.audio, 7);
    file = prefix;
    file.insert(file.end(), c.oldSize, 0xEE);
    file.insert(file.end(), audio.begin(), audio.end());
  }
  // The stream after the move: the prefix, room for the new tag, the audio.
  void ExpectMoved(const std::vector<uint8_t> &out) const {
    const RoomCase &c = GetParam();
    // With nothing after the tag, a larger tag lengthens the stream when it is written.
    uint64_t tagRoom = c.audio == 0 ? std::min(c.oldSize, c.newSize) : c.newSize;
    ASSERT_EQ(out.size(), c.start + tagRoom + c.audio);
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), out.begin()));
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), out.begin() + static_cast<ptrdiff_t>(c.start + c.newSize)));
  }
  std::vector<uint8_t> prefix, audio, file;
};

TEST_P(MakeRoomTest, AudioFollowsTheNewTagUnchanged) {
  const RoomCase &c = GetParam();
  RecordingStream stream(file);
  uint8_t progress = 0;
  RoomPlan plan{c.start, file.size(), c.oldSize, c.newSize};
  ProgressMeter meter(progress, 10, plan.BytesToMove());
  MakeRoom(stream, plan, meter);
  CutToNewEnd(stream, plan);

  ExpectMoved(stream.Bytes());
  EXPECT_LE(stream.largest, 16384);
  if (c.audio > 0 && c.newSize != c.oldSize) {
    EXPECT_EQ(progress, 100);
  }
}

// The same moves on a real file, where pieces go through the system's own
// copy when source and target do not overlap and through positioned reads
// and writes when they do.
TEST_P(MakeRoomTest, SameOnARealFile) {
  const RoomCase &c = GetParam();
  const sondral::testing::TempFolder files;
  const std::string path = files.Write("room.bin", file);
  {
    auto stream = FileStream::Open(path, FileStream::Mode::ReadWrite);
    ASSERT_TRUE(stream);
    uint8_t progress = 0;
    RoomPlan plan{c.start, file.size(), c.oldSize, c.newSize};
    ProgressMeter meter(progress, 10, plan.BytesToMove());
    MakeRoom(*stream, plan, meter);
    CutToNewEnd(*stream, plan);
  }
  ExpectMoved(files.Read("room.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeRoomTest,
    ::testing::Values(RoomCase{"GrowWithinAudio", 0, 2288, 100000, 6384},
                      RoomCase{"GrowByMoreThanAudio", 0, 100, 3000, 70000},
                      RoomCase{"GrowByMoreThanAudioAfterStart", 500, 100, 40000, 90000},
                      RoomCase{"GrowByOneByte", 0, 4096, 50000, 4097},
                      RoomCase{"GrowFromNoTag", 0, 0, 40000, 12288},
                      RoomCase{"GrowLongAudioLargeGap", 7, 10, 300000, 100000},
                      RoomCase{"Shrink", 0, 6384, 100000, 2288},
                      RoomCase{"ShrinkAfterStart", 1000, 70000, 50000, 10},
                      RoomCase{"ShrinkToNothing", 0, 4096, 33000, 0},
                      RoomCase{"Equal", 0, 4096, 20000, 4096},
                      RoomCase{"NoAudioGrow", 0, 100, 0, 5000},
                      RoomCase{"NoAudioShrink", 0, 5000, 0, 100}),
    [](const ::testing::TestParamInfo<RoomCase> &info) { return std::string(info.param.name); });

TEST(MakeRoom, GrowingStreamThatCannotGrowFailsBeforeTouchingTheAudio) {
  std::vector<uint8_t> file(2000, 0xEE);
  std::vector<uint8_t> audio = Pattern(100000, 3);
  file.insert(file.end(), audio.begin(), audio.end());
  std::vector<uint8_t> original = file;
  RecordingStream stream(file);
  stream.writeLimit = 0;
  uint8_t progress = 0;
  RoomPlan plan{0, file.size(), 2000, 9000};
  ProgressMeter meter(progress, 10, plan.BytesToMove());
  try {
    MakeRoom(stream, plan, meter);
    FAIL() << "the move went on after a failed write";
  } catch (const StreamFault &fault) {
    EXPECT_EQ(fault.kind(), StreamFault::Kind::Write);
  }
  EXPECT_EQ(stream.Bytes(), original);
}

TEST(MakeRoom, FailingWriteStopsTheMove) {
  std::vector<uint8_t> file = Pattern(200000, 5);
  RecordingStream stream(file);
  stream.writeLimit = 3 * 16384;
  uint8_t progress = 0;
  RoomPlan plan{0, file.size(), 10000, 1000};
  ProgressMeter meter(progress, 10, plan.BytesToMove());
  EXPECT_THROW(MakeRoom(stream, plan, meter), StreamFault);
  EXPECT_EQ(stream.written, 3u * 16384);
  // Nothing beyond the pieces that were written has changed.
  EXPECT_TRUE(std::equal(file.begin() + 1000 + 3 * 16384, file.end(), stream.Bytes().begin() + 1000 + 3 * 16384));
}

}  // namespace
}  // namespace sondral
