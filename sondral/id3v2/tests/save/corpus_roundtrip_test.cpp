// Every file of the shared corpus (real files written by other programs) that
// holds a 2.3 or 2.4 tag: load it, save it into a copy, load the copy. The
// frames come back the same, and the audio bytes behind the tag are unchanged.
// A tag whose load reported an error is refused and its file left alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "id3v2/id3v2_save.h"
#include "id3v2/id3v2_tag_header.h"
#include "save_test_support.h"

#ifndef SONDRAL_CORPUS_DIR
#error "SONDRAL_CORPUS_DIR must name the corpus folder"
#endif

namespace sondral::testing {
namespace {

struct HeldFrame {
  std::string id;
  uint8_t format;
  Bytes data;
  bool operator==(const HeldFrame &) const = default;
};

// Frames as a save will write them: empty ones are dropped, and the data
// length indicator that compressed frames gain is not compared.
std::vector<HeldFrame> Snapshot(const Tid3v2tag &tag) {
  std::vector<HeldFrame> frames;
  for (const TFrameRecord &f : tag.Frames.Items())
    if (!f.Data.empty())
      frames.push_back({f.ID, static_cast<uint8_t>(f.DataFlags.Format & ~FrameFormat::DataLengthIndicator), f.Data});
  return frames;
}

// Bytes a tag occupies at the start of a file, footer included.
size_t TagBytes(const Bytes &file) {
  Id3v2Header header;
  if (file.size() < 10 || !ParseId3v2Header(file.data(), header)) return 0;
  return static_cast<size_t>(std::min<uint64_t>(header.TotalSize(), file.size()));
}

TEST(CorpusRoundTrip, SavedTagsLoadBackWithTheSameFramesAndAudio) {
  const std::filesystem::path corpus = SONDRAL_CORPUS_DIR;
  ASSERT_TRUE(std::filesystem::exists(corpus)) << corpus;
  TempFolder folder;
  int saved = 0, refused = 0;
  std::vector<std::filesystem::path> files;
  for (const auto &entry : std::filesystem::directory_iterator(corpus))
    if (entry.path().extension() == ".mp3" || entry.path().extension() == ".id3") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto &source : files) {
    SCOPED_TRACE(source.filename().string());
    const std::string copy = folder.File(source.filename().string());
    // Written rather than copied: a copy keeps the corpus file's read-only
    // mode, which refuses the save (any user but root, and under Wine).
    const Bytes original = ReadAll(source.string());
    WriteAll(copy, original);
    Tid3v2tag first;
    const uint16_t loaded = first.LoadTag(copy, 0);
    if (loaded >= 0x1000 && loaded < 0x2000) continue;  // no 2.3 / 2.4 tag
    if (loaded >= 0x0100) {
      // A failed load never lets a save touch the file (an empty file
      // records no file name, so "=" names none).
      EXPECT_GE(first.SaveTag("=", 255, 255, -1), 0x0100);
      EXPECT_EQ(ReadAll(copy), original);
      ++refused;
      continue;
    }
    const std::vector<HeldFrame> before = Snapshot(first);
    const uint16_t result = first.SaveTag("=", 255, 255, -1);
    if (before.empty()) {
      EXPECT_EQ(result, 0xFD00);
      EXPECT_EQ(ReadAll(copy), original);
      continue;
    }
    ASSERT_EQ(result & 0xFF00, 0);
    Tid3v2tag second;
    ASSERT_EQ(second.LoadTag(copy, 0) & 0xFF00, 0);
    EXPECT_EQ(Snapshot(second), before);
    EXPECT_EQ(second.MajorVersion, first.MajorVersion);
    const Bytes rewritten = ReadAll(copy);
    EXPECT_EQ(TagBytes(rewritten), first.TagSize);
    EXPECT_EQ(Slice(rewritten, first.TagSize), Slice(original, TagBytes(original)));
    ++saved;
  }
  EXPECT_GT(saved, 5);
  std::printf("%d corpus tags saved and read back, %d refused after a load error\n", saved, refused);
}

}  // namespace
}  // namespace sondral::testing
