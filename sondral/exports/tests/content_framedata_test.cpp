// Raw frame data through ID3v2_GetFrameData / ID3v2_SetFrameData (client
// streams) and ID3v2_GetFrameDataP / ID3v2_SetFrameDataP (client buffers).
#include <numeric>

#include "content_fixture.h"
#include "memory_stream.h"

namespace {

using sondral::test::MemoryStream;

using FrameData = ContentTest;

// Returns bytes counting up from first, wrapping past 255 as uint8_t; for example, Counting(3,
// 100) is 100, 101, 102.
Bytes Counting(size_t count, uint8_t first) {
  Bytes bytes(count);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// Indexes start at 1, so index 0 and the missing index 2 both return 1 and leave the stream alone.
// Frame 1 is written from position 2: "cdef" is overwritten, the stream grows to 12 bytes and its
// position ends after the frame.
TEST_F(FrameData, GetAppendsAtTheStreamsPosition) {
  AddFrame("PRIV", Counting(10, 1));
  MemoryStream stream(BytesOf("abcdef"));
  stream.Position = 2;
  SondralStream *variable = stream.Object();
  EXPECT_EQ(ID3v2_GetFrameData(tag, 0, &variable), 1);
  EXPECT_EQ(ID3v2_GetFrameData(tag, 2, &variable), 1);
  EXPECT_EQ(stream.Bytes, BytesOf("abcdef"));
  EXPECT_EQ(ID3v2_GetFrameData(tag, 1, &variable), 0);
  EXPECT_EQ(stream.Bytes, Concat({BytesOf("ab"), Counting(10, 1)}));
  EXPECT_EQ(stream.Position, 12);
}

// The source replaces the frame's bytes from the start. 3 bytes change only the first 3 and keep
// the other 7, 12 bytes grow the frame to 12, and 0 bytes leave it unchanged.
TEST_F(FrameData, SetOverwritesFromTheStartAndNeverShrinks) {
  const struct {
    size_t count;
    Bytes expected;
  } cases[] = {
      {3, Concat({Counting(3, 100), Counting(7, 4)})},
      {12, Counting(12, 100)},
      {0, Counting(10, 1)},
  };
  for (const auto &c : cases) {
    int32_t viaStream = AddFrame("PRIV", Counting(10, 1));
    MemoryStream stream(Counting(c.count, 100));
    // Read from the end without a rewind, the stream would yield nothing, and the 3-byte case
    // would look like the 0-byte one.
    stream.Position = stream.Bytes.size();  // rewound by the library
    SondralStream *variable = stream.Object();
    EXPECT_EQ(ID3v2_SetFrameData(tag, viaStream, &variable), 0);
    EXPECT_EQ(FrameBytes(viaStream), c.expected) << c.count;

    int32_t viaBuffer = AddFrame("PRIV", Counting(10, 1));
    Bytes source = Counting(c.count, 100);
    EXPECT_EQ(ID3v2_SetFrameDataP(tag, viaBuffer, source.data(), static_cast<int32_t>(c.count)), 0);
    EXPECT_EQ(FrameBytes(viaBuffer), c.expected) << c.count;
  }
}

// Frame 1 is held compressed and frame 2 unsynchronised. Both setters refuse them, with 5 and 6
// respectively, and return 1 for the missing indexes 3 and 0. The held bytes stay untouched.
TEST_F(FrameData, WritesAreRefusedWhileASaveStillHasToConvertTheFrame) {
  const Bytes original(64, 'a');
  AddFrame("PRIV", original);
  AddFrame("TIT2", {0x00, 0xFF, 0xE0});
  ASSERT_EQ(ID3v2_CompressFrame(tag, 1), 1);
  ASSERT_EQ(ID3v2_UnSyncFrame(tag, 2), 0);
  Bytes compressed = FrameBytes(1);
  Bytes unsynced = FrameBytes(2);

  MemoryStream stream(BytesOf("new"));
  SondralStream *variable = stream.Object();
  EXPECT_EQ(ID3v2_SetFrameData(tag, 1, &variable), 5);
  EXPECT_EQ(ID3v2_SetFrameDataP(tag, 1, "new", 3), 5);
  EXPECT_EQ(ID3v2_SetFrameData(tag, 2, &variable), 6);
  EXPECT_EQ(ID3v2_SetFrameDataP(tag, 2, "new", 3), 6);
  EXPECT_EQ(ID3v2_SetFrameDataP(tag, 3, "new", 3), 1);
  EXPECT_EQ(ID3v2_SetFrameDataP(tag, 0, "new", 3), 1);
  EXPECT_EQ(FrameBytes(1), compressed);
  EXPECT_EQ(FrameBytes(2), unsynced);

  // Reading hands out the bytes as held: compressed, unsynchronised.
  MemoryStream out;
  SondralStream *outVariable = out.Object();
  EXPECT_EQ(ID3v2_GetFrameData(tag, 1, &outVariable), 0);
  EXPECT_EQ(out.Bytes, compressed);
  EXPECT_LT(compressed.size(), original.size());
  // Unsynchronisation puts a 0x00 after the 0xFF that is followed by 0xE0, so the 3-byte frame is
  // held as 4 bytes.
  EXPECT_EQ(unsynced, (Bytes{0x00, 0xFF, 0x00, 0xE0}));

  // Resynchronising clears the request, and writing works again.
  ASSERT_EQ(ID3v2_SyncFrame(tag, 2), 0);
  EXPECT_EQ(ID3v2_SetFrameDataP(tag, 2, "new", 3), 0);
}

// 100 characters plus the encoding byte make a 101-byte frame. Once compressed, it reports the
// compressed size. After the text is read, the frame is held plain and reports 101 again.
TEST_F(FrameData, SizeFollowsTheHeldState) {
  ASSERT_EQ(ID3v2_SetAsciiText(tag, "TIT2", std::string(100, 't').c_str()), 1);
  ASSERT_EQ(ID3v2_CompressFrame(tag, 1), 1);
  int32_t compressed = ID3v2_GetFrameSize(tag, 1);
  EXPECT_LT(compressed, 101);
  EXPECT_EQ(FrameBytes(1).size(), static_cast<size_t>(compressed));
  ID3v2_GetAsciiText(tag, "TIT2");
  EXPECT_EQ(ID3v2_GetFrameSize(tag, 1), 101);
}

// The buffer form fills a buffer sized from ID3v2_GetFrameSize with the same bytes the stream form
// writes. For the missing frame 2 it returns 1 and sets the count to 0.
TEST_F(FrameData, PointerPairMatchesTheStreamForm) {
  AddFrame("PRIV", Counting(200, 0));
  MemoryStream stream;
  SondralStream *variable = stream.Object();
  ASSERT_EQ(ID3v2_GetFrameData(tag, 1, &variable), 0);

  Bytes buffer(static_cast<size_t>(ID3v2_GetFrameSize(tag, 1)));
  void *address = buffer.data();
  int32_t count = -1;
  EXPECT_EQ(ID3v2_GetFrameDataP(tag, 1, &address, &count), 0);
  EXPECT_EQ(count, 200);
  EXPECT_EQ(buffer, stream.Bytes);

  count = -1;
  EXPECT_EQ(ID3v2_GetFrameDataP(tag, 2, &address, &count), 1);
  EXPECT_EQ(count, 0);
}

// With zero budgets the client stream's calls fail. That stream, a null stream and a null stream
// variable each give 7 in both directions, and the frame keeps its 10 bytes.
TEST_F(FrameData, FailingOrMissingClientStreamsGiveSevenAndChangeNothing) {
  AddFrame("PRIV", Counting(10, 1));
  MemoryStream failing(Counting(4, 50));
  failing.ReadBudget = 0;
  failing.WriteBudget = 0;
  SondralStream *variable = failing.Object();
  EXPECT_EQ(ID3v2_SetFrameData(tag, 1, &variable), 7);
  EXPECT_EQ(ID3v2_GetFrameData(tag, 1, &variable), 7);
  SondralStream *none = nullptr;
  EXPECT_EQ(ID3v2_SetFrameData(tag, 1, &none), 7);
  EXPECT_EQ(ID3v2_GetFrameData(tag, 1, &none), 7);
  EXPECT_EQ(ID3v2_SetFrameData(tag, 1, nullptr), 7);
  EXPECT_EQ(ID3v2_GetFrameData(tag, 1, nullptr), 7);
  EXPECT_EQ(FrameBytes(1), Counting(10, 1));
}

TEST_F(FrameData, NullHandleAndBadArgumentsGiveMinusTwo) {
  MemoryStream stream;
  SondralStream *variable = stream.Object();
  void *address = nullptr;
  int32_t count = 0;
  EXPECT_EQ(ID3v2_GetFrameData(nullptr, 1, &variable), -2);
  EXPECT_EQ(ID3v2_SetFrameData(nullptr, 1, &variable), -2);
  EXPECT_EQ(ID3v2_GetFrameDataP(nullptr, 1, &address, &count), -2);
  EXPECT_EQ(ID3v2_SetFrameDataP(nullptr, 1, "x", 1), -2);
  AddFrame("PRIV", Counting(3, 1));
  EXPECT_EQ(ID3v2_SetFrameDataP(tag, 1, nullptr, 2), -2);
  EXPECT_EQ(ID3v2_SetFrameDataP(tag, 1, "x", -1), -2);
  // With a null buffer the call returns -2 but still stores the frame's size, 3, in the count,
  // which gives a caller the size to allocate.
  EXPECT_EQ(ID3v2_GetFrameDataP(tag, 1, &address, &count), -2);  // null buffer, 3 bytes
  EXPECT_EQ(count, 3);
  EXPECT_EQ(FrameBytes(1), Counting(3, 1));
}

}  // namespace
