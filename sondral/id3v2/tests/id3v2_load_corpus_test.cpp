// Loads every file of the shared corpus (real files written by many other
// programs) and checks version, frame IDs in order and the result word
// against what an independent reader saw in them. Where the loading rules
// of this library give another answer, the table below says so and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "id3v2/id3v2_tag.h"
#include "testing/temp_folder.h"

#ifndef SONDRAL_CORPUS_DIR
#error "SONDRAL_CORPUS_DIR must name the corpus folder"
#endif

namespace sondral {
namespace {

struct Reference {
  const char *file;
  bool hasTag;
  int major, revision, flags;
  uint32_t size;
  bool truncated;
  std::vector<std::string> ids;
};

const Reference kReference[] = {
#include "corpus_reference.inc"
};

// Files where this library's rules differ from the independent reader (the
// first from the outside corpus, the rest from the generated one).
struct Difference {
  const char *file;
  uint16_t word;
  std::vector<std::string> ids;
  const char *why;
};
const Difference kDifferences[] = {
    {"issue_21.id3", 0xFE00, {},
     "the header says an extended header follows, but the body starts with a frame; its first four "
     "bytes read as an extended-header size far beyond the tag, so the body is inconsistent"},
    {"damaged-ext-header-size.mp3", 0xFE00, {},
     "the extended header claims more bytes than the tag holds: the body is inconsistent and no frame is "
     "read"},
    {"damaged-frame-size-beyond-tag.mp3", 0xFE00, {"TIT2", "TPE1"},
     "the second frame's size reaches past the tag: the load ends with an inconsistent body, keeping the "
     "frames met so far (which blocks any save over the file)"},
};

class Corpus : public ::testing::Test {
 protected:
  sondral::testing::TempFolder files_;
  const std::filesystem::path &folder_ = files_.Folder();
};

TEST_F(Corpus, LoadsEveryFileAsTheReferenceSays) {
  const std::filesystem::path corpus = SONDRAL_CORPUS_DIR;
  ASSERT_TRUE(std::filesystem::exists(corpus / "REFERENCE.json")) << corpus;
  ASSERT_GT(std::size(kReference), 20u);
  for (const Reference &ref : kReference) {
    SCOPED_TRACE(ref.file);
    // Loaded from a copy: the corpus is never touched.
    const std::filesystem::path copy = folder_ / ref.file;
    std::filesystem::copy_file(corpus / ref.file, copy, std::filesystem::copy_options::overwrite_existing);
    // The corpus is read-only and a copy keeps that; on Windows a read-only
    // file cannot be deleted with the test's folder.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    const auto fileSize = std::filesystem::file_size(copy);

    uint16_t word = 0;
    std::vector<std::string> ids = ref.ids;
    std::string why = "as the reference";
    if (fileSize == 0) word = 0x0800;  // start 0 is at the end of an empty file
    else if (!ref.hasTag) word = 0x1000;
    else if (ref.major != 3 && ref.major != 4) word = 0x1100;
    else if (ref.truncated) word = 0x2000;
    for (const Difference &d : kDifferences) {
      if (std::string(d.file) == ref.file) {
        word = d.word;
        ids = d.ids;
        why = d.why;
      }
    }
    SCOPED_TRACE(why);

    Tid3v2tag tag;
    EXPECT_EQ(tag.LoadTag(copy.string(), 0), word);
    if (!ref.hasTag) continue;
    EXPECT_EQ(tag.MajorVersion, ref.major);
    EXPECT_EQ(tag.MinorVersion, ref.revision);
    if (word == 0x1100) continue;  // a refused version: its body is not read
    EXPECT_EQ(tag.TagSize, ref.size);
    EXPECT_EQ(tag.TagFlags, ref.flags);
    if (word == 0x2000) continue;
    std::vector<std::string> loaded;
    for (const auto &frame : tag.Frames.Items()) loaded.push_back(frame.ID);
    EXPECT_EQ(loaded, ids);
  }
}

}  // namespace
}  // namespace sondral
