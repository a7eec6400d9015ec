// A save that grows the tag on a disk with no room left for it: it must find
// out before the first byte of the file changes, and leave the file byte for
// byte as it was with the write error. Both ways of moving the audio run on
// a real full file system: whole blocks shifted on a small ext4 image
// mounted through a loop device, and a new file written beside the old one
// on a small tmpfs (which refuses to shift blocks; the disk then needs room
// for both files until the new one takes the old one's place). Mounting needs root; where it cannot be done,
// the tests say so and skip.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "id3v2/id3v2_save.h"
#include "save_test_support.h"

namespace sondral::testing {
namespace {

// A file system of its own, mounted for the length of a test.
class SmallDisk {
 public:
  // kind "ext4": an image of `bytes` in the scratch folder on a loop
  // device; "tmpfs": a tmpfs of `bytes`.
  SmallDisk(const std::string &kind, size_t bytes) {
    if (::geteuid() != 0) {
      failure_ = "mounting a small file system needs root";
      return;
    }
    mountPoint_ = folder_.File("mnt");
    std::filesystem::create_directories(mountPoint_);
    std::string command;
    if (kind == "ext4") {
      const std::string image = folder_.File("disk.img");
      command = "truncate -s " + std::to_string(bytes) + " " + image + " && mkfs.ext4 -q -m 0 -F " + image +
                " && mount -o loop " + image + " " + mountPoint_;
    } else {
      command = "mount -t tmpfs -o size=" + std::to_string(bytes) + " tmpfs " + mountPoint_;
    }
    if (std::system((command + " 2>/dev/null").c_str()) != 0) {
      failure_ = "cannot mount a small " + kind + " (" + command + ")";
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
  }
  const std::optional<std::string> &failure() const { return failure_; }
  std::string File(const std::string &name) const { return mountPoint_ + "/" + name; }

  // Writes a file of zeros (real blocks, not a hole) until the disk is
  // full, then gives `spare` bytes back: room for a part of what a save
  // needs, so that a save which does not make sure of its space first gets
  // half way.
  void FillUp(off_t spare) const {
    const int fd = ::open(File("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const Bytes zeros(4096, 0);
    off_t written = 0;
    for (ssize_t n; (n = ::write(fd, zeros.data(), zeros.size())) > 0;) written += n;
    ASSERT_EQ(::ftruncate(fd, written > spare ? written - spare : 0), 0);
    ::fsync(fd);
    ::close(fd);
  }

 private:
  TempFolder folder_;
  std::string mountPoint_;
  std::optional<std::string> failure_;
  bool mounted_ = false;
};

struct DiskCase {
  const char *name;
  const char *kind;
  size_t bytes;  // of the file system
  size_t audio;  // bytes of audio in the file
};

void PrintTo(const DiskCase &c, std::ostream *out) { *out << c.name; }

class FullDisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(FullDisk, GrowingSaveLeavesTheFileAsItWas) {
  const DiskCase &c = GetParam();
  SmallDisk disk(c.kind, c.bytes);
  if (disk.failure()) GTEST_SKIP() << *disk.failure();
  const std::string path = disk.File("song.mp3");
  // The file as a tagger leaves it: a tag padded to whole blocks, the audio,
  // an ID3v1 tag at the very end.
  Bytes id3v1 = Bytes{'T', 'A', 'G'} + Bytes(125, 'v');
  WriteAll(path, Audio(c.audio, 3) + id3v1);
  {
    Tid3v2tag tag;
    AddFrameWith(tag, "TIT2", Latin1("Old title"));
    ASSERT_EQ(tag.SaveTag(path, 255, 255, -1), 0);
  }
  disk.FillUp(48 * 1024);
  const Bytes before = ReadAll(path);
  ASSERT_EQ(before.size() % 4096, 0u);

  // A new title and a picture of 100 KiB: the tag grows by whole blocks.
  Tid3v2tag tag;
  ASSERT_EQ(tag.LoadTag(path, 0), 0);
  ASSERT_EQ(tag.SetTextFrame("TIT2", "New title"), 0);
  AddFrameWith(tag, "APIC", Bytes{0, 'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0, 3, 0} + Audio(100 * 1024, 1));
  EXPECT_EQ(tag.SaveTag("=", 255, 255, -1), save_result::kWriteError);
  EXPECT_TRUE(ReadAll(path) == before) << "the file changed";

  // With room again the same save goes through, the audio intact behind it.
  std::filesystem::remove(disk.File("filler"));
  ASSERT_EQ(tag.SaveTag("=", 255, 255, -1), 0);
  const Bytes after = ReadAll(path);
  EXPECT_TRUE(Slice(after, tag.TagSize) == Audio(c.audio, 3) + id3v1);
}

INSTANTIATE_TEST_SUITE_P(BothMoves, FullDisk,
                         ::testing::Values(DiskCase{"BlockShiftOnExt4", "ext4", 8 << 20, 3 << 20},
                                           DiskCase{"ReplaceOnTmpfs", "tmpfs", 2 << 20, 600 << 10}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sondral::testing
