// Saving and removal that shift whole blocks of the file instead of copying
// the audio (Linux). Each request runs twice: on a file in a folder whose
// file system shifts blocks (the build folder, ext4 on our machines) and on
// tmpfs, which refuses, so the copying move runs. Either way the file must
// end byte for byte as the copying move of a memory stream leaves it, and
// where the shift runs the audio's blocks must not have been copied at all.
#include <fcntl.h>
#include <linux/falloc.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "id3v2/id3v2_save_shift.h"
#include "id3v2/id3v2_tag_header.h"
#include "save_test_support.h"

namespace sondral::testing {
namespace {

constexpr uint32_t kBlock = 4096;

// ---- the two kinds of folder ----------------------------------------------

struct Folder {
  const char *name;
  const char *path;
  bool shifts;  // the file system inserts and removes blocks
};

void PrintTo(const Folder &folder, std::ostream *out) { *out << folder.name; }

const Folder kShiftingFolder{"BlockShifting", SONDRAL_TEST_SCRATCH_DIR, true};
const Folder kTmpfsFolder{"Tmpfs", "/dev/shm", false};

// Why the tests in this folder cannot run, or nothing when they can: the
// shifting folder must take an insertion and a removal of one block, and
// the other must be tmpfs.
std::optional<std::string> Unusable(const Folder &folder) {
  std::filesystem::create_directories(folder.path);
  if (!folder.shifts) {
    struct statfs info;
    if (::statfs(folder.path, &info) != 0 || info.f_type != TMPFS_MAGIC)
      return std::string(folder.path) + " is not tmpfs";
    return std::nullopt;
  }
  TempFolder probeFolder(folder.path);
  const std::string probe = probeFolder.File("probe");
  WriteAll(probe, Audio(3 * kBlock));
  int fd = ::open(probe.c_str(), O_RDWR);
  bool ok = fd >= 0 && ::fallocate(fd, FALLOC_FL_INSERT_RANGE, 0, kBlock) == 0 &&
            ::fallocate(fd, FALLOC_FL_COLLAPSE_RANGE, 0, kBlock) == 0;
  if (fd >= 0) ::close(fd);
  if (ok) return std::nullopt;
  return "the file system of " + std::string(folder.path) + " refuses to insert or remove blocks";
}

// Where on the disk the byte at offset lies; nothing when the file system
// cannot tell.
std::optional<uint64_t> DiskPlace(const std::string &path, uint64_t offset) {
  std::vector<uint64_t> buffer((sizeof(fiemap) + sizeof(fiemap_extent)) / sizeof(uint64_t) + 1);
  auto *map = reinterpret_cast<fiemap *>(buffer.data());
  map->fm_start = offset;
  map->fm_length = 1;
  map->fm_flags = FIEMAP_FLAG_SYNC;
  map->fm_extent_count = 1;
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  bool ok = ::ioctl(fd, FS_IOC_FIEMAP, map) == 0 && map->fm_mapped_extents == 1;
  ::close(fd);
  if (!ok) return std::nullopt;
  const fiemap_extent &extent = map->fm_extents[0];
  return extent.fe_physical + (offset - extent.fe_logical);
}

// ---- saving -----------------------------------------------------------------

struct SaveCase {
  const char *name;
  uint32_t start;       // where the tag begins
  uint32_t firstPriv;   // data of the PRIV frame at the first save
  bool firstPadded;     // the first save pads to whole blocks (else no padding)
  uint32_t secondPriv;  // and at the second save, with the default padding
  int64_t change;       // bytes the tag grows (or, negative, shrinks) by
  bool shifts;          // where the file system allows, the audio is shifted
};

void PrintTo(const SaveCase &c, std::ostream *out) { *out << c.name; }

// 10,000 bytes of audio throughout: it never starts on a block boundary.
constexpr size_t kAudio = 10000;

class BlockShiftSave : public ::testing::TestWithParam<std::tuple<Folder, SaveCase>> {
 protected:
  void SetUp() override {
    if (auto reason = Unusable(folder())) GTEST_SKIP() << *reason;
  }
  const Folder &folder() const { return std::get<0>(GetParam()); }
  const SaveCase &request() const { return std::get<1>(GetParam()); }

  static uint32_t Priv(Tid3v2tag &tag) { return tag.FindFrame("PRIV"); }

  TempFolder files_{folder().path};
};

TEST_P(BlockShiftSave, EndsAsTheCopyingMoveWithTheAudioIntact) {
  const SaveCase &c = request();
  const std::string path = files_.File("song.mp3");
  const Bytes prefix = Audio(c.start, 11), audio = Audio(kAudio, 3);
  WriteAll(path, prefix + audio);
  {
    Tid3v2tag tag;
    AddFrameWith(tag, "TIT2", Latin1("Title"));
    AddFrameWith(tag, "PRIV", Bytes(c.firstPriv, 0xA5));
    if (!c.firstPadded) tag.PaddingMode = PaddingModes::Keep;
    ASSERT_EQ(tag.SaveTag(path, 255, 255, c.start), 0);
  }
  const Bytes before = ReadAll(path);
  const uint64_t audioBefore = before.size() - kAudio;
  const std::optional<uint64_t> lastAudioBlock = DiskPlace(path, before.size() - 1);

  // The same request on the file and, by the copying move, on a memory stream.
  Tid3v2tag tag;
  ASSERT_EQ(tag.LoadTag(path, c.start), 0);
  const uint32_t oldSize = tag.TagSize + 10;
  tag.Frames.At(Priv(tag)).Data = Bytes(c.secondPriv, 0x5A);
  ASSERT_EQ(tag.SaveTag("=", 255, 255, -1), 0);
  EXPECT_EQ(tag.Progress, 100);
  EXPECT_EQ(tag.StatusText, "Save Complete");
  ASSERT_EQ(int64_t{tag.TagSize} - oldSize, c.change);

  MemoryStream memory(before);
  Tid3v2tag copied;
  ASSERT_EQ(copied.LoadTagFromStream(memory, c.start), 0);
  copied.Frames.At(Priv(copied)).Data = Bytes(c.secondPriv, 0x5A);
  ASSERT_EQ(copied.SaveTagToStream(memory, 255, 255, -1), 0);

  const Bytes after = ReadAll(path);
  EXPECT_EQ(after, memory.Bytes());
  EXPECT_EQ(Slice(after, 0, c.start), prefix);
  EXPECT_EQ(Slice(after, c.start + tag.TagSize), audio);
  EXPECT_EQ(audioBefore + c.change, c.start + tag.TagSize);

  // Shifted audio keeps its blocks on the disk; copied audio lands in others.
  if (folder().shifts && lastAudioBlock) {
    EXPECT_EQ(DiskPlace(path, after.size() - 1) == lastAudioBlock, c.shifts);
  }
}

// The tag grows from 2,288 bytes (6,384 with 5,000 bytes of PRIV data,
// 22,768 with 20,000) in a file that the library padded to whole blocks.
const SaveCase kSaveCases[] = {
    {"GrowByOneBlock", 0, 500, true, 3000, kBlock, true},
    {"GrowBySeveralBlocks", 0, 500, true, 12000, 3 * kBlock, true},
    {"ShrinkByOneBlock", 0, 5000, true, 1000, -int64_t{kBlock}, true},
    {"ShrinkBySeveralBlocks", 0, 20000, true, 1000, -5 * int64_t{kBlock}, true},
    // A tag that starts inside a block: the blocks go in or out at the next
    // boundary, while that lies inside both the old and the new tag.
    {"GrowTagInsideABlock", 100, 5000, true, 8000, kBlock, true},
    {"ShrinkTagInsideABlock", 100, 20000, true, 5000, -4 * int64_t{kBlock}, true},
    {"GrowSmallTagInsideABlock", 100, 500, true, 3000, kBlock, false},
    // A file whose size is no whole number of blocks: the distance is none.
    {"GrowUnalignedFile", 0, 500, false, 3000, 5848, false},
    {"ShrinkUnalignedFile", 0, 20000, false, 1000, -17748, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BlockShiftSave,
                         ::testing::Combine(::testing::Values(kShiftingFolder, kTmpfsFolder),
                                            ::testing::ValuesIn(kSaveCases)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// ---- removal ----------------------------------------------------------------

class BlockShiftKill : public ::testing::TestWithParam<std::tuple<Folder, size_t>> {
 protected:
  void SetUp() override {
    if (auto reason = Unusable(std::get<0>(GetParam()))) GTEST_SKIP() << *reason;
  }
  TempFolder files_{std::get<0>(GetParam()).path};
};

// 5 blocks of audio give a tag of one whole block, which is cut out; with
// 10,000 bytes the tag is no whole number of blocks and the audio is copied.
TEST_P(BlockShiftKill, LeavesTheAudioAlone) {
  const auto &[folder, audioSize] = GetParam();
  const std::string path = files_.File("song.mp3");
  const Bytes audio = Audio(audioSize, 9);
  WriteAll(path, audio);
  Tid3v2tag tag;
  AddFrameWith(tag, "TIT2", Latin1("Title"));
  ASSERT_EQ(tag.SaveTag(path, 255, 255, -1), 0);
  const uint64_t sizeBefore = ReadAll(path).size();
  const std::optional<uint64_t> lastAudioBlock = DiskPlace(path, sizeBefore - 1);

  EXPECT_EQ(tag.KillTag(), 0);
  EXPECT_EQ(tag.Progress, 100);
  EXPECT_EQ(ReadAll(path), audio);
  if (folder.shifts && lastAudioBlock) {
    EXPECT_EQ(DiskPlace(path, audioSize - 1) == lastAudioBlock, audioSize % kBlock == 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockShiftKill,
                         ::testing::Combine(::testing::Values(kShiftingFolder, kTmpfsFolder),
                                            ::testing::Values(size_t{5 * kBlock}, size_t{10000})),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) % kBlock == 0 ? "_WholeBlocks" : "_Unaligned");
                         });

// ---- a crash between the shift and the tag write ------------------------------

// The file as a crash right after the shift would leave it: the audio must
// already be whole at its new place, and the bytes at the tag's start must
// not read as a header, unless that header ends where the audio begins.
struct CrashCase {
  const char *name;
  uint64_t start, oldSize, newSize;
};

void PrintTo(const CrashCase &c, std::ostream *out) { *out << c.name; }

class ShiftThenCrash : public ::testing::TestWithParam<CrashCase> {
 protected:
  void SetUp() override {
    if (auto reason = Unusable(kShiftingFolder)) GTEST_SKIP() << *reason;
  }
  TempFolder files_{kShiftingFolder.path};
};

// A 2.3 header of a tag of `total` bytes.
Bytes Header(uint64_t total) {
  const uint32_t size = static_cast<uint32_t>(total - 10);
  return {'I', 'D', '3', 3, 0, 0, static_cast<uint8_t>(size >> 21 & 0x7F), static_cast<uint8_t>(size >> 14 & 0x7F),
          static_cast<uint8_t>(size >> 7 & 0x7F), static_cast<uint8_t>(size & 0x7F)};
}

TEST_P(ShiftThenCrash, NoHeaderClaimsTheWrongBytes) {
  const CrashCase &c = GetParam();
  // The old tag's body holds headers of a wrong size at every block
  // boundary and every whole number of blocks after the tag's start: the
  // places whose bytes an insertion or a removal could bring to the start.
  Bytes oldTag = Header(c.oldSize) + Bytes(c.oldSize - 10, 0);
  const Bytes decoy = Header(c.newSize + 7);
  for (uint64_t at = 10; at + 10 <= c.oldSize; ++at)
    if ((c.start + at) % kBlock == 0 || at % kBlock == 0) std::copy(decoy.begin(), decoy.end(), oldTag.begin() + at);
  const Bytes prefix = Audio(c.start, 1), audio = Audio(3 * kBlock + 123, 2);
  const std::string path = files_.File("song.mp3");
  WriteAll(path, prefix + oldTag + audio);

  {
    auto file = FileStream::Open(path, FileStream::Mode::ReadWrite);
    ASSERT_TRUE(file);
    const uint64_t size = prefix.size() + oldTag.size() + audio.size();
    ASSERT_TRUE(ShiftAudioByBlocks(*file, RoomPlan{c.start, size, c.oldSize, c.newSize}));
  }
  const Bytes after = ReadAll(path);
  ASSERT_EQ(after.size(), c.start + c.newSize + audio.size());
  EXPECT_EQ(Slice(after, 0, c.start), prefix);
  EXPECT_EQ(Slice(after, c.start + c.newSize), audio);
  Id3v2Header header;
  if (ParseId3v2Header(after.data() + c.start, header)) {
    EXPECT_EQ(header.TotalSize(), c.newSize) << "a header at the start claims the wrong bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShiftThenCrash,
                         ::testing::Values(CrashCase{"GrowAtABoundary", 0, 2288, 2288 + kBlock},
                                           CrashCase{"GrowInsideABlock", 100, 6284, 6284 + kBlock},
                                           CrashCase{"ShrinkAtABoundary", 0, 22768, 2288},
                                           CrashCase{"ShrinkInsideABlock", 100, 22668, 22668 - 4 * kBlock}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sondral::testing

namespace sondral::testing {
namespace {

// A file system that refuses to shift blocks (tmpfs) gets nothing prepared
// for a shift: no header zeroed, no bytes synced; the copying move then
// runs on the file exactly as it was.
TEST(BlockShiftRefused, LeavesTheFileUntouched) {
  if (auto reason = Unusable(kTmpfsFolder)) GTEST_SKIP() << *reason;
  TempFolder files(kTmpfsFolder.path);
  const std::string path = files.File("song.mp3");
  const Bytes original = Audio(20000, 4);
  WriteAll(path, original);
  std::unique_ptr<FileStream> file = FileStream::Open(path, FileStream::Mode::ReadWrite);
  ASSERT_TRUE(file);
  // A tag of three blocks at the start shrinking by one: the header's place
  // and the bytes that would slide onto it are what a shift prepares.
  EXPECT_FALSE(ShiftAudioByBlocks(*file, RoomPlan{0, original.size(), 3 * kBlock, 2 * kBlock}));
  file.reset();
  EXPECT_TRUE(ReadAll(path) == original) << "bytes were zeroed for a shift that never came";
}

}  // namespace
}  // namespace sondral::testing
