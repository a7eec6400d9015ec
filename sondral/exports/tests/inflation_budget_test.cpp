// Compressed frames of a hostile tag cannot make reads hold more inflated
// bytes than a fixed multiple of the tag's size: frames looked at and not
// chosen stay compressed, a frame that inflates past its declared size
// reads as damaged, and the frames a tag's reads keep inflated share one
// budget.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "../../id3v2/tests/load_test_tags.h"
#include "sondral.h"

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
  std::string Write(const Bytes &tag) {
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char *>(tag.data()), tag.size());
    return path_;
  }
  void TearDown() override {
    ID3v2_Free(tag_);
    fs::remove(path_);
  }
  std::string path_ =
      (fs::temp_directory_path() / ("sondral-inflation-" + std::to_string(std::random_device{}()) + ".mp3"))
          .string();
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

}  // namespace
