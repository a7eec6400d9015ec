// ID3v2_Load and ID3v2_LoadFromStream through the library's exports: real
// files in a temporary folder and a client stream read at an offset.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "../../id3v2/tests/load_test_tags.h"
#include "memory_stream.h"
#include "sondral.h"
#include "testing/temp_folder.h"

namespace {

using namespace sondral::testing;

// Each test gets a fresh handle from SetUp, freed in TearDown, and a temporary folder of its own.
class ExportsLoad : public ::testing::Test {
 protected:
  void SetUp() override { tag_ = ID3v2_Create(); }
  void TearDown() override { ID3v2_Free(tag_); }
  std::string Write(const std::string &name, const Bytes &bytes) { return files_.Write(name, bytes); }
  // GetFrameID may give null, and "(null)" keeps the comparison working on a real string.
  std::string FrameID(int32_t index) {
    const char *id = ID3v2_GetFrameID(tag_, index);
    return id ? id : "(null)";
  }

  TempFolder files_;
  // This works only because files_ is declared first and so is constructed before folder_ binds to
  // it.
  const std::filesystem::path &folder_ = files_.Folder();
  SondralHandle tag_ = nullptr;
};

// The title is encoding byte 0 then "Title". kTag24 holds two 2.4 frames and 30 bytes of padding.
const Bytes kTitle = Bytes{0} + B("Title");
const Bytes kTag24 = Tag(4, 0, Frame(4, "TIT2", kTitle) + Frame(4, "TPE1", kTitle) + Bytes(30, 0));

TEST_F(ExportsLoad, LoadsAFile) {
  const std::string path = Write("song.mp3", kTag24 + Bytes(5000, 0xFB));
  EXPECT_EQ(ID3v2_Load(tag_, path.c_str()), 0);
  EXPECT_EQ(ID3v2_Loaded(tag_), 1);
  EXPECT_EQ(ID3v2_TagMajorVer(tag_), 4);
  // TagSize leaves out the 10-byte header.
  EXPECT_EQ(ID3v2_TagSize(tag_), static_cast<int64_t>(kTag24.size() - 10));
  ASSERT_EQ(ID3v2_FrameCount(tag_), 2);
  EXPECT_EQ(FrameID(1), "TIT2");
  EXPECT_EQ(FrameID(2), "TPE1");
  EXPECT_EQ(ID3v2_GetFrameSize(tag_, 1), static_cast<int32_t>(kTitle.size()));
}

// A missing file, a null name, a folder and a null handle all give 0x0100. An empty file, a 4-byte
// file and a tag cut one byte short each give a code of their own.
TEST_F(ExportsLoad, FileOutcomes) {
  EXPECT_EQ(ID3v2_Load(tag_, (folder_ / "missing.mp3").string().c_str()), 0x0100);
  EXPECT_EQ(ID3v2_Load(tag_, nullptr), 0x0100);
  EXPECT_EQ(ID3v2_Load(tag_, folder_.string().c_str()), 0x0100);  // a folder
  EXPECT_EQ(ID3v2_Load(nullptr, Write("a.mp3", kTag24).c_str()), 0x0100);
  EXPECT_EQ(ID3v2_Load(tag_, Write("empty.mp3", {}).c_str()), 0x0800);
  EXPECT_EQ(ID3v2_Load(tag_, Write("short.mp3", B("ID3\x04")).c_str()), 0x1000);
  EXPECT_EQ(ID3v2_Load(tag_, Write("cut.mp3", Bytes(kTag24.begin(), kTag24.end() - 1)).c_str()), 0x2000);
}

TEST_F(ExportsLoad, LoadsAClientStreamAtAnOffset) {
  // There are 777 client bytes before the tag and 100 after it. The offset tells the load where
  // the tag starts.
  sondral::test::MemoryStream stream(Bytes(777, 0xFF) + kTag24 + Bytes(100, 0xFB));
  SondralStream *object = stream.Object();
  EXPECT_EQ(ID3v2_LoadFromStream(tag_, &object, 777), 0);
  ASSERT_EQ(ID3v2_FrameCount(tag_), 2);
  EXPECT_EQ(FrameID(2), "TPE1");
  // The stream is the caller's: still usable, left where the load stopped.
  EXPECT_EQ(stream.Bytes.size(), 777 + kTag24.size() + 100);

  // At offset 0 the stream starts with 0xFF bytes and gives 0x1000, as the 4-byte file did. At the
  // stream's end nothing is left, giving 0x0800 as the empty file did.
  EXPECT_EQ(ID3v2_LoadFromStream(tag_, &object, 0), 0x1000);
  EXPECT_EQ(ID3v2_LoadFromStream(tag_, &object, static_cast<int64_t>(stream.Bytes.size())), 0x0800);
  SondralStream *none = nullptr;
  // A null stream pointer and a null pointer to it are refused with the same code as a missing
  // file.
  EXPECT_EQ(ID3v2_LoadFromStream(tag_, &none, 0), 0x0100);
  EXPECT_EQ(ID3v2_LoadFromStream(tag_, nullptr, 0), 0x0100);
}

TEST_F(ExportsLoad, ShortReadsAreReadErrors) {
  // The 200000-byte APIC makes the tag longer than every budget tried, from 5 bytes to 150000, so
  // each load runs out inside the tag and leaves nothing loaded.
  const Bytes big = Tag(3, 0, Frame(3, "APIC", Bytes(200000, 0x5A)) + Frame(3, "TIT2", kTitle));
  for (int64_t budget : {5, 10, 4000, 150000}) {
    sondral::test::MemoryStream stream(big);
    stream.ReadBudget = budget;
    SondralStream *object = stream.Object();
    EXPECT_EQ(ID3v2_LoadFromStream(tag_, &object, 0), 0x0300) << budget;
    EXPECT_EQ(ID3v2_Loaded(tag_), 0) << budget;
  }
}

// A stream whose reads move at most a few bytes fails the same way whatever
// the size of the tag, though each byte it gives is right.
TEST_F(ExportsLoad, StreamThatReadsAFewBytesAtATimeFailsWhateverTheTagSize) {
  const Bytes large = Tag(3, 0, Frame(3, "APIC", Bytes(200000, 0x5A)) + Frame(3, "TIT2", kTitle));
  for (const Bytes *tag : {&kTag24, &large}) {
    for (int64_t most : {7, 20}) {
      sondral::test::MemoryStream stream(*tag + Bytes(100, 0xFB));
      SondralStream *object = stream.Object();
      stream.MostPerRead = most;
      // Each read is capped at 7 or 20 bytes, and both the small and the large tag give the same
      // 0x0300 that ShortReadsAreReadErrors sees.
      EXPECT_EQ(ID3v2_LoadFromStream(tag_, &object, 0), 0x0300) << tag->size() << " " << most;
      EXPECT_EQ(ID3v2_Loaded(tag_), 0) << tag->size() << " " << most;
      stream.MostPerRead = sondral::test::MemoryStream::kNoLimit;
      // The same stream object, with the cap lifted, loads cleanly from offset 0, so the failure
      // came from the cap alone.
      EXPECT_EQ(ID3v2_LoadFromStream(tag_, &object, 0), 0) << tag->size();
    }
  }
}

}  // namespace
