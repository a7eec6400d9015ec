// Removing a tag from its file: the audio moves forward over it, the file
// shrinks by the tag's size, and the tag object can write the tag back.
#include <gtest/gtest.h>

#include "id3v2/id3v2_save.h"
#include "save_test_support.h"

namespace sondral::testing {
namespace {

class KillTag : public ::testing::Test {
 protected:
  // Saves a small tag in front of `audio` bytes; the tag knows its file.
  void SaveTagBefore(size_t audio) {
    audio_ = Audio(audio, 5);
    WriteAll(path_, audio_);
    AddFrameWith(tag_, "TIT2", Latin1("Title"));
    ASSERT_EQ(tag_.SaveTag(path_, 255, 255, -1), 0);
  }

  TempFolder folder_;
  std::string path_ = folder_.File("song.mp3");
  Tid3v2tag tag_;
  Bytes audio_;
};

TEST_F(KillTag, RemovesTheTagAndKeepsTheAudio) {
  SaveTagBefore(100000);
  EXPECT_EQ(tag_.KillTag(), 0);
  EXPECT_EQ(ReadAll(path_), audio_);
  EXPECT_EQ(tag_.Progress, 100);
  // Twice: nothing left to remove, the file stays as it is.
  EXPECT_EQ(tag_.KillTag(), 16);
  EXPECT_EQ(ReadAll(path_), audio_);
  // The object still holds its tag and writes it back in front of the audio.
  ASSERT_EQ(tag_.SaveTag("=", 255, 255, -1), 0);
  Bytes file = ReadAll(path_);
  EXPECT_EQ(Slice(file, tag_.TagSize), audio_);
  EXPECT_EQ(Slice(file, 10, 4), (Bytes{'T', 'I', 'T', '2'}));
}

TEST_F(KillTag, TagThatIsTheWholeFileLeavesItEmpty) {
  SaveTagBefore(0);
  EXPECT_EQ(tag_.KillTag(), 0);
  EXPECT_TRUE(ReadAll(path_).empty());
}

TEST_F(KillTag, WhatIsFoundAtTheTagStart) {
  SaveTagBefore(0);
  struct Case {
    const char *name;
    Bytes file;
    uint8_t result;
    Bytes after;
  } cases[] = {
      {"fewer than 10 bytes", {'I', 'D', '3', 3, 0, 0, 0, 0, 0}, 16, {'I', 'D', '3', 3, 0, 0, 0, 0, 0}},
      {"no header", Audio(50), 16, Audio(50)},
      // The declared size reaches past the end: the header is damaged, and
      // what follows it may be audio. Nothing is cut.
      {"tag past the end", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0x7F, 0x7F} + Audio(20), 32,
       Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0x7F, 0x7F} + Audio(20)},
      {"footer past the end", Bytes{'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 20} + Audio(20), 32,
       Bytes{'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 20} + Audio(20)},
      // A 2.4 footer belongs to the tag.
      {"2.4 footer", Bytes{'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 2, 0, 0, '3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 2} +
                         Audio(20),
       0, Audio(20)},
      {"2.2 tag", Bytes{'I', 'D', '3', 2, 0, 0, 0, 0, 0, 1, 0} + Audio(20), 0, Audio(20)},
  };
  for (const Case &c : cases) {
    WriteAll(path_, c.file);
    EXPECT_EQ(tag_.KillTag(), c.result) << c.name;
    EXPECT_EQ(ReadAll(path_), c.after) << c.name;
  }
}

TEST_F(KillTag, RefusedByTheTagObjectOrTheFile) {
  SaveTagBefore(1000);
  const Bytes saved = ReadAll(path_);
  tag_.Loaded = false;
  EXPECT_EQ(tag_.KillTag(), 252);
  tag_.Loaded = true;
  tag_.LastResult = 0x2000;
  EXPECT_EQ(tag_.KillTag(), 254);
  tag_.LastResult = 0;
  tag_.TagStart = 5000;  // past the end: nothing to do
  EXPECT_EQ(tag_.KillTag(), 0);
  tag_.TagStart = 0;
  const std::string own = tag_.FileName;
  tag_.FileName = folder_.File("gone.mp3");
  EXPECT_EQ(tag_.KillTag(), 1);
  tag_.FileName = own;
  EXPECT_EQ(ReadAll(path_), saved);
}

}  // namespace
}  // namespace sondral::testing
