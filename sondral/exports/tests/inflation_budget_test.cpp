// Compressed frames of a hostile tag cannot make reads hold more inflated
// bytes than a fixed multiple of the tag's size: frames looked at and not
// chosen stay compressed, a frame that inflates past its declared size
// reads as damaged, and the frames a tag's reads keep inflated share one
// budget, which saves keep to as well: a frame that would need more is
// written as it was stored.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "../../id3v2/tests/load_test_tags.h"
#include "sondral.h"
#include "testing/temp_folder.h"

namespace {

using namespace sondral::testing;
namespace fs = std::filesystem;

Bytes Deflate(const Bytes &plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

// A compressed 2.3 frame that declares `declared` inflated bytes.
Bytes CompressedFrame(const std::string &id, const Bytes &plain, uint32_t declared) {
  return Frame(3, id, BigEndian(declared) + Deflate(plain), 0, 0x80);
}

Bytes Comment(const std::string &description, const std::string &text, size_t zeros) {
  return Bytes{0} + B("eng") + B(description) + Bytes{0} + B(text) + Bytes(zeros, 0);
}

class InflationBudget : public ::testing::Test {
 protected:
  std::string Write(const Bytes &tag) { return files_.Write("song.mp3", tag); }
  void TearDown() override { ID3v2_Free(tag_); }
  sondral::testing::TempFolder files_;
  SondralHandle tag_ = ID3v2_Create();
};

TEST_F(InflationBudget, CommentsLookedAtAndNotChosenStayCompressed) {
  // 20 comments of 300 KB each, stored in about 1 KB each; the one without
  // a description, which ID3v2_GetCOMM reads, comes last.
  constexpr size_t kPlain = 300 * 1024;
  Bytes frames;
  for (int i = 0; i < 20; ++i) {
    const Bytes plain = Comment(i < 19 ? "note " + std::to_string(i) : "", "Remark " + std::to_string(i), 0);
    const Bytes padded = plain + Bytes(kPlain - plain.size(), 0x20);
    frames = frames + CompressedFrame("COMM", padded, static_cast<uint32_t>(padded.size()));
  }
  ASSERT_EQ(ID3v2_Load(tag_, Write(Tag(3, 0, frames)).c_str()), 0);
  const char *text = ID3v2_GetCOMM(tag_);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text).substr(0, 9), "Remark 19");
  for (int32_t i = 1; i <= 19; ++i) EXPECT_LT(ID3v2_GetFrameSize(tag_, i), 4096) << "frame " << i << " kept inflated";
  EXPECT_EQ(ID3v2_GetFrameSize(tag_, 20), static_cast<int32_t>(kPlain));
}

TEST_F(InflationBudget, DataPastTheDeclaredSizeReadsAsDamaged) {
  // Claims 100 bytes, holds zlib data that inflates to 512 KiB.
  const Bytes plain = Bytes{0} + B("Bomb") + Bytes(1 << 19, 0);
  ASSERT_EQ(ID3v2_Load(tag_, Write(Tag(3, 0, CompressedFrame("TIT2", plain, 100))).c_str()), 0);
  const int32_t stored = ID3v2_GetFrameSize(tag_, 1);
  EXPECT_STREQ(ID3v2_GetAsciiText(tag_, "TIT2"), "");
  EXPECT_EQ(ID3v2_GetFrameSize(tag_, 1), stored);  // still compressed
  // A frame that declares its size truly reads.
  ASSERT_EQ(ID3v2_Load(tag_, Write(Tag(3, 0, CompressedFrame("TIT2", plain, static_cast<uint32_t>(plain.size())))).c_str()), 0);
  EXPECT_STREQ(ID3v2_GetAsciiText(tag_, "TIT2"), "Bomb");
}

TEST_F(InflationBudget, FramesKeptInflatedShareOneBudget) {
  // A tag of a few KB: its budget is the floor of 1 MiB, which holds one of
  // these frames inflated but not two.
  const Bytes plain = Bytes{0} + B("Text") + Bytes(700 * 1024, 0);
  const uint32_t size = static_cast<uint32_t>(plain.size());
  const std::string file = Write(Tag(3, 0, CompressedFrame("TIT2", plain, size) + CompressedFrame("TPE1", plain, size)));
  ASSERT_EQ(ID3v2_Load(tag_, file.c_str()), 0);
  EXPECT_STREQ(ID3v2_GetAsciiText(tag_, "TIT2"), "Text");
  EXPECT_STREQ(ID3v2_GetAsciiText(tag_, "TPE1"), "");
  // A new load starts a new budget.
  ASSERT_EQ(ID3v2_Load(tag_, file.c_str()), 0);
  EXPECT_STREQ(ID3v2_GetAsciiText(tag_, "TPE1"), "Text");
}

TEST_F(InflationBudget, CommentsLookedAtBeforeAreFoundAgain) {
  // Walking the comments again finds the same ones, from what the first
  // walk remembered of each (a description longer than that is looked at
  // again), and the one chosen is inflated and kept.
  const std::string longDescription(600, 'L');
  Bytes frames;
  for (const std::string &description : {longDescription, std::string("b"), std::string()}) {
    const Bytes plain = Comment(description, "Text of " + description.substr(0, 1), 5000);
    frames = frames + CompressedFrame("COMM", plain, static_cast<uint32_t>(plain.size()));
  }
  ASSERT_EQ(ID3v2_Load(tag_, Write(Tag(3, 0, frames)).c_str()), 0);
  for (int call = 0; call < 3; ++call) EXPECT_STREQ(ID3v2_GetCOMM(tag_), "Text of ") << call;
  EXPECT_LT(ID3v2_GetFrameSize(tag_, 1), 1000);
  EXPECT_LT(ID3v2_GetFrameSize(tag_, 2), 1000);
  // The comment described "b" is found from the remembered bytes and replaced.
  ASSERT_EQ(ID3v2_SetCOMM(tag_, "Replaced", "b"), 0);
  EXPECT_EQ(ID3v2_FrameCount(tag_), 3);
  ASSERT_EQ(ID3v2_SetCOMM(tag_, "", "b"), -1);
  EXPECT_EQ(ID3v2_FrameCount(tag_), 2);
  ASSERT_EQ(ID3v2_SetCOMM(tag_, "Long", longDescription.c_str()), 0);
  EXPECT_EQ(ID3v2_FrameCount(tag_), 2);
  EXPECT_STREQ(ID3v2_GetCOMM(tag_), "Text of ");
}

Bytes Deflated(const Bytes &plain) { return Deflate(plain); }

// A 2.4 frame flagged compressed, without a data length indicator or with
// one of 0.
Bytes Compressed24(const std::string &id, const Bytes &plain, bool zeroIndicator) {
  const Bytes packed = Deflated(plain);
  return zeroIndicator ? Frame(4, id, Bytes{0, 0, 0, 0} + packed, 0, 0x09) : Frame(4, id, packed, 0, 0x08);
}

bool Holds(const Bytes &haystack, const Bytes &needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST_F(InflationBudget, SaveKeepsToTheBudget) {
  // A tag of a few KB (budget: 1 MiB) whose comments inflate to 2 MiB each,
  // without a usable data length indicator: each goes out exactly as it was
  // stored. A small compressed frame gets the indicator it lacked.
  const Bytes big = Comment("", "Huge", 2 << 20);
  const Bytes bomb = Compressed24("COMM", big, false);
  const Bytes zeroBomb = Compressed24("COMM", Comment("z", "Huge", 2 << 20), true);
  const Bytes artist = Bytes{0} + B("Artist");
  const Bytes audio(5000, 0xA5);
  // (The frame within the budget comes first: what the others inflate
  // before they overrun is charged too, and leaves none for frames after.)
  const Bytes file = Tag(4, 0, Frame(4, "TIT2", Bytes{0} + B("Old")) + Compressed24("TPE1", artist, false) + bomb +
                                   zeroBomb + Bytes(100, 0)) + audio;
  const std::string path = Write(file);
  ASSERT_EQ(ID3v2_Load(tag_, path.c_str()), 0);
  ASSERT_EQ(ID3v2_SetAsciiText(tag_, "TIT2", "New"), 1);
  ASSERT_EQ(ID3v2_Save(tag_, path.c_str()), 0);

  std::ifstream in(path, std::ios::binary);
  const Bytes saved{std::istreambuf_iterator<char>(in), {}};
  EXPECT_TRUE(Holds(saved, bomb));
  EXPECT_TRUE(Holds(saved, zeroBomb));
  EXPECT_TRUE(std::equal(audio.rbegin(), audio.rend(), saved.rbegin()));
  const Bytes packedArtist = Deflated(artist);
  EXPECT_TRUE(Holds(saved, B("TPE1") + SyncSafe(static_cast<uint32_t>(packedArtist.size() + 4)) + Bytes{0, 0x09} +
                               SyncSafe(static_cast<uint32_t>(artist.size())) + packedArtist));

  SondralHandle again = ID3v2_Create();
  EXPECT_EQ(ID3v2_Load(again, path.c_str()), 0);
  EXPECT_STREQ(ID3v2_GetAsciiText(again, "TIT2"), "New");
  EXPECT_STREQ(ID3v2_GetAsciiText(again, "TPE1"), "Artist");
  EXPECT_EQ(ID3v2_FrameCount(again), 4);
  ID3v2_Free(again);
}

}  // namespace
