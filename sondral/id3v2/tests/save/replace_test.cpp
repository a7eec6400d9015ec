// A save that moves the audio writes a new file beside the old one and puts
// it in the old one's place: what the new file keeps of the old one, and the
// files that cannot be replaced so, which are refused and left alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "id3v2/id3v2_save.h"
#include "save_test_support.h"

namespace sondral::testing {
namespace {

class ReplacingSave : public ::testing::Test {
 protected:
  // A file with no tag yet: the first save changes its size by a part of a
  // block, so no file system can shift blocks for it and it is replaced.
  void SetUp() override {
    WriteAll(path_, audio_);
    AddFrameWith(tag_, "TIT2", Latin1("Title"));
  }
  bool Replaced() const {
    const Bytes file = ReadAll(path_);
    return file.size() > audio_.size() && Slice(file, file.size() - audio_.size()) == audio_ &&
           Slice(file, 0, 3) == Bytes{'I', 'D', '3'};
  }
  size_t FilesInFolder() const {
    size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder_.File(""))) ++count;
    return count;
  }

  TempFolder folder_;
  std::string path_ = folder_.File("song.mp3");
  Bytes audio_ = Audio(10000, 9);
  Tid3v2tag tag_;
};

TEST_F(ReplacingSave, KeepsModeAndExtendedAttributes) {
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  const char value[] = "kept";
  const bool attributes = ::setxattr(path_.c_str(), "user.sondral.test", value, sizeof value, 0) == 0;
  ASSERT_EQ(tag_.SaveTag(path_, 255, 255, -1), 0);
  ASSERT_TRUE(Replaced());
  struct stat info;
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (attributes) {
    char read[16] = {};
    EXPECT_EQ(::getxattr(path_.c_str(), "user.sondral.test", read, sizeof read), static_cast<ssize_t>(sizeof value));
    EXPECT_STREQ(read, value);
  }
  EXPECT_EQ(FilesInFolder(), 1u) << "a temporary file was left beside the song";
}

TEST_F(ReplacingSave, RemovesWhatAKilledSaveLeftUnlessASaveHoldsIt) {
  // Two hidden copies as a save killed right at its end leaves them; a
  // running save holds the second one open under its lock.
  const std::string left = folder_.File(".song.mp3.sondral-0123456789ab");
  const std::string held = folder_.File(".song.mp3.sondral-ba9876543210");
  const std::string unrelated = folder_.File(".song.mp3.sondral-notours");
  for (const std::string &copy : {left, held, unrelated}) WriteAll(copy, audio_);
  const int holder = ::open(held.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
  ASSERT_EQ(tag_.SaveTag(path_, 255, 255, -1), 0);
  ::close(holder);
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(held));
  EXPECT_TRUE(std::filesystem::exists(unrelated));
}

TEST_F(ReplacingSave, FollowsASymbolicLinkToTheFile) {
  const std::string link = folder_.File("link.mp3");
  ASSERT_EQ(::symlink(path_.c_str(), link.c_str()), 0);
  ASSERT_EQ(tag_.SaveTag(link, 255, 255, -1), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(Replaced());
}

TEST_F(ReplacingSave, FileWithSeveralNamesIsRefusedAndLeftAlone) {
  const std::string second = folder_.File("second name.mp3");
  ASSERT_EQ(::link(path_.c_str(), second.c_str()), 0);
  EXPECT_EQ(tag_.SaveTag(path_, 255, 255, -1), save_result::kProtected);
  EXPECT_EQ(ReadAll(path_), audio_);
  EXPECT_EQ(FilesInFolder(), 2u);
  // A save that fits the old tag's room rewrites it in place, links and all.
  ASSERT_EQ(::unlink(second.c_str()), 0);
  ASSERT_EQ(tag_.SaveTag(path_, 255, 255, -1), 0);
  ASSERT_EQ(::link(path_.c_str(), second.c_str()), 0);
  ASSERT_EQ(tag_.SetTextFrame("TIT2", "Other"), 0);
  EXPECT_EQ(tag_.SaveTag(path_, 255, 255, -1), 0);
  EXPECT_EQ(ReadAll(second), ReadAll(path_));
}

}  // namespace
}  // namespace sondral::testing
