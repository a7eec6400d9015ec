// ID3v2_Save, ID3v2_SaveToStream and ID3v2_Kill through the library's
// exports, after real loads: files in a temporary folder, client streams over
// memory, and copies of real files written by other programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "../../id3v2/tests/load_test_tags.h"
#include "memory_stream.h"
#include "sondral.h"
#include "testing/temp_folder.h"

namespace {

using namespace sondral::testing;
using sondral::test::MemoryStream;
namespace fs = std::filesystem;

// ---- bytes and files ---------------------------------------------------------

// Bytes that differ from their neighbours, so a shifted copy shows.
Bytes Audio(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + seed) ^ (i >> 9));
  return bytes;
}

Bytes Slice(const Bytes &bytes, size_t from, size_t count = SIZE_MAX) {
  if (from > bytes.size()) return {};
  const size_t end = count > bytes.size() - from ? bytes.size() : from + count;
  return Bytes(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.begin() + static_cast<ptrdiff_t>(end));
}

Bytes ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path &path, const Bytes &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bytes an ID3v2 tag occupies at the start of a file, a 2.4 footer included.
[[maybe_unused]] size_t TagBytes(const Bytes &file) {
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
  size_t size = 10 + ((size_t{file[6]} << 21) | (size_t{file[7]} << 14) | (size_t{file[8]} << 7) | file[9]);
  if (file[3] == 4 && (file[5] & 0x10)) size += 10;
  return std::min(size, file.size());
}

const Bytes kTitle = Bytes{0} + B("Title");

// A small tag of either version with two text frames and some padding.
Bytes SmallTag(uint8_t major) {
  return Tag(major, 0, Frame(major, "TIT2", kTitle) + Frame(major, "TPE1", Bytes{0} + B("Artist")) + Bytes(40, 0));
}

// ---- frames as the exports show them -------------------------------------------

struct HeldFrame {
  std::string id;
  Bytes data;
  bool operator==(const HeldFrame &) const = default;
};

std::ostream &operator<<(std::ostream &out, const HeldFrame &frame) {
  return out << frame.id << " (" << frame.data.size() << " bytes)";
}

std::vector<HeldFrame> Frames(SondralHandle tag) {
  std::vector<HeldFrame> frames;
  for (int32_t i = 1; i <= ID3v2_FrameCount(tag); ++i) {
    const char *id = ID3v2_GetFrameID(tag, i);
    HeldFrame frame{id ? id : "(null)", Bytes(static_cast<size_t>(ID3v2_GetFrameSize(tag, i)))};
    if (!frame.data.empty()) {
      void *buffer = frame.data.data();
      int32_t count = -1;
      EXPECT_EQ(ID3v2_GetFrameDataP(tag, i, &buffer, &count), 0);
      EXPECT_EQ(count, static_cast<int32_t>(frame.data.size()));
    }
    frames.push_back(frame);
  }
  return frames;
}

// ---- fixture ---------------------------------------------------------------------

// Each test works inside a temporary folder of its own, so that a file "="
// made by mistake shows there and lands nowhere else.
class ExportsSave : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    ID3v2_Free(tag_);
    EXPECT_FALSE(fs::exists(folder_ / "=")) << "a save made a file named \"=\"";
    fs::current_path(previousFolder_);
  }
  std::string Path(const std::string &name) const { return (folder_ / name).string(); }
  std::string Write(const std::string &name, const Bytes &bytes) const {
    WriteFile(Path(name), bytes);
    return Path(name);
  }

  TempFolder files_;
  const fs::path &folder_ = files_.Folder();
  fs::path previousFolder_;
  SondralHandle tag_ = ID3v2_Create();
};

// ---- refusals after a load -------------------------------------------------------

// The handle first holds the frames of a good file, then loads one that
// leaves it unfit to write: neither that file nor the good one may change.
TEST_F(ExportsSave, SaveAndKillAfterAnUnfitLoadLeaveTheFilesAlone) {
  const Bytes audio = Audio(3000, 9);
  const Bytes frames = Frame(3, "TIT2", kTitle) + Frame(3, "TALB", kTitle);
  const Bytes whole = Tag(3, 0, frames);
  struct Case {
    const char *name;
    Bytes file;
    int32_t load;
    std::optional<int32_t> save;  // none: a save is allowed here (a new tag)
    int32_t kill;
  } cases[] = {
      // Loaded with a warning; a revision cannot be written back, yet the
      // tag can be removed.
      {"revision 1", Tag(3, 0, frames, 1) + audio, 0x0010, 0x1200, 0},
      {"version 2.2", Tag(2, 0, B("TT2") + Bytes{0, 0, 6} + kTitle) + audio, 0x1100, 0x1100, 252},
      {"no tag", audio, 0x1000, std::nullopt, 252},
      {"size past the end", Slice(whole, 0, whole.size() - 1), 0x2000, 0xFE00, 254},
      {"invalid frame ID", Tag(3, 0, Frame(3, "TIT2", kTitle) + Frame(3, "TI 2", kTitle)) + audio, 0x2100, 0xFE00,
       254},
      {"frame larger than the tag", Tag(3, 0, Frame(3, "TIT2", kTitle, 0, 0, 500)) + audio, 0xFE00, 0xFE00, 254},
  };
  const std::string good = Write("good.mp3", SmallTag(4) + Audio(500, 1));
  const Bytes goodBytes = ReadFile(good);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SondralHandle tag = ID3v2_Create();
    ASSERT_EQ(ID3v2_Load(tag, good.c_str()), 0);
    const std::string path = Write("unfit.mp3", c.file);
    EXPECT_EQ(ID3v2_Load(tag, path.c_str()), c.load);
    if (c.save) {
      EXPECT_EQ(ID3v2_Save(tag, "="), *c.save);
      EXPECT_EQ(ID3v2_Save(tag, path.c_str()), *c.save);
      EXPECT_EQ(ReadFile(path), c.file);
    }
    EXPECT_EQ(ID3v2_Kill(tag), c.kill);
    EXPECT_EQ(ReadFile(path), c.kill == 0 ? audio : c.file);
    EXPECT_EQ(ReadFile(good), goodBytes);
    ID3v2_Free(tag);
  }
}

// A header whose size field runs past the end of the file: what follows it
// is audio that no save or removal may take for the tag. A fresh handle
// (nothing loaded) and a handle that knows the file from an earlier save
// both leave every byte where it was, and say why with the load's code.
TEST_F(ExportsSave, DamagedHeaderIsNeverWrittenOverOrCut) {
  // 128 bytes of tag claiming 1 MiB, then 48 KB of audio.
  const Bytes damaged = Bytes{'I', 'D', '3', 3, 0, 0, 0x00, 0x40, 0x00, 0x00} + Frame(3, "TIT2", kTitle) +
                        Bytes(128 - 10 - 10 - kTitle.size(), 0) + Audio(48 * 1024, 4);
  ASSERT_EQ(damaged.size(), 128u + 48 * 1024);
  const std::string path = Write("damaged.mp3", damaged);
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "kill after an earlier save" : "save from a fresh handle");
    SondralHandle tag = ID3v2_Create();
    ASSERT_EQ(ID3v2_SetAsciiText(tag, "TIT2", "New title"), 1);
    if (kill) {
      ASSERT_EQ(ID3v2_Save(tag, Write("good.mp3", Audio(4096, 2)).c_str()), 0);
      // Written over rather than copied: the Windows runtime's copy_file
      // takes any two files for the same one and refuses to overwrite.
      Write("good.mp3", damaged);
      EXPECT_EQ(ID3v2_Kill(tag), 32);
      EXPECT_EQ(ReadFile(Path("good.mp3")), damaged);
      EXPECT_EQ(ID3v2_Save(tag, "="), 0x2000);
      EXPECT_EQ(ReadFile(Path("good.mp3")), damaged);
    } else {
      EXPECT_EQ(ID3v2_Save(tag, path.c_str()), 0x2000);
      EXPECT_EQ(ReadFile(path), damaged);
      MemoryStream stream(damaged);
      SondralStream *object = stream.Object();
      EXPECT_EQ(ID3v2_SaveToStream(tag, &object), 0x2000);
      EXPECT_EQ(stream.Bytes, damaged);
    }
    EXPECT_EQ(ID3v2_FrameCount(tag), 1);
    ID3v2_Free(tag);
  }
}

TEST_F(ExportsSave, ReadErrorInsideTheTagBlocksSaveAndKill) {
  const Bytes original = SmallTag(3) + Audio(1000, 2);
  MemoryStream failing(original);
  failing.ReadBudget = 15;  // the header reads, the body comes up short
  SondralStream *object = failing.Object();
  ASSERT_EQ(ID3v2_LoadFromStream(tag_, &object, 0), 0x0300);
  MemoryStream healthy(original);
  object = healthy.Object();
  EXPECT_EQ(ID3v2_SaveToStream(tag_, &object), 0xFE00);
  EXPECT_EQ(healthy.Bytes, original);
  EXPECT_EQ(ID3v2_Kill(tag_), 254);
}

// ---- file names --------------------------------------------------------------------

TEST_F(ExportsSave, SaveToANewNameCreatesAFileHoldingTheTagAlone) {
  ASSERT_EQ(ID3v2_SetAsciiText(tag_, "TIT2", "New title"), 1);
  ASSERT_EQ(ID3v2_SetAsciiText(tag_, "TPE1", "New artist"), 1);
  const std::string path = Path("new.mp3");
  ASSERT_EQ(ID3v2_Save(tag_, path.c_str()), 0);
  EXPECT_EQ(static_cast<int64_t>(ReadFile(path).size()), ID3v2_TagSize(tag_));

  SondralHandle loaded = ID3v2_Create();
  EXPECT_EQ(ID3v2_Load(loaded, path.c_str()), 0);
  EXPECT_EQ(ID3v2_TagMajorVer(loaded), 3);
  EXPECT_EQ(Frames(loaded), Frames(tag_));
  EXPECT_STREQ(ID3v2_GetAsciiText(loaded, "TPE1"), "New artist");
  ID3v2_Free(loaded);

  // The new file is now the tag's own: removal leaves it empty.
  EXPECT_EQ(ID3v2_Kill(tag_), 0);
  EXPECT_TRUE(ReadFile(path).empty());
}

TEST_F(ExportsSave, NamesThatAreNeverCreated) {
  ASSERT_EQ(ID3v2_SetAsciiText(tag_, "TIT2", "Title"), 1);
  // "=" names the tag's own file; a new object has none.
  EXPECT_EQ(ID3v2_Save(tag_, "="), 0x0100);
  // The tag's own file, deleted since the load, is not made again either.
  const std::string gone = Write("gone.mp3", SmallTag(3));
  ASSERT_EQ(ID3v2_Load(tag_, gone.c_str()), 0);
  fs::remove(gone);
  EXPECT_EQ(ID3v2_Save(tag_, "="), 0x0100);
  EXPECT_EQ(ID3v2_Kill(tag_), 1);
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_FALSE(fs::exists(folder_ / "="));

  EXPECT_EQ(ID3v2_Save(tag_, Path("no/such/folder.mp3").c_str()), 0x0100);
  EXPECT_FALSE(fs::exists(folder_ / "no"));
  EXPECT_EQ(ID3v2_Save(tag_, folder_.string().c_str()), 0x0100);
  EXPECT_TRUE(fs::is_directory(folder_));
  EXPECT_EQ(ID3v2_Save(tag_, nullptr), 0x0100);
  EXPECT_EQ(ID3v2_Save(tag_, ""), 0x0100);
}

// ---- one rewrite of a file at a time ---------------------------------------------

// Another program (or another handle) in the middle of rewriting the file:
// it holds the file as a save does, and gives it back when dropped.
class RewriteInProgress {
 public:
  explicit RewriteInProgress(const std::string &path) {
#ifdef _WIN32
    handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    held_ = handle_ != INVALID_HANDLE_VALUE;
#else
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
#endif
  }
  ~RewriteInProgress() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  bool held() const { return held_; }

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
  bool held_ = false;
};

TEST_F(ExportsSave, FileBeingRewrittenIsNotRewrittenAgain) {
  const std::string path = Write("busy.mp3", SmallTag(3) + Audio(40000, 6));
  const Bytes original = ReadFile(path);
  ASSERT_EQ(ID3v2_Load(tag_, path.c_str()), 0);
  ASSERT_EQ(ID3v2_SetAsciiText(tag_, "TIT2", std::string(5000, 'x').c_str()), 1);
  SondralHandle v1 = ID3v1_Create();
  ID3v1_SetTitle(v1, "Title");
  {
    RewriteInProgress other(path);
    ASSERT_TRUE(other.held());
    // Refused at once, with the open error, and nothing touched.
    EXPECT_EQ(ID3v2_Save(tag_, "="), 0x0100);
    EXPECT_EQ(ID3v2_Save(tag_, path.c_str()), 0x0100);
    EXPECT_EQ(ID3v2_Kill(tag_), 1);
    EXPECT_EQ(ID3v1_Save(v1, path.c_str()), 0);
    EXPECT_EQ(ReadFile(path), original);
    // Nor is a reader let in half way through the rewrite.
    SondralHandle reader = ID3v2_Create();
    EXPECT_EQ(ID3v2_Load(reader, path.c_str()), 0x0100);
    ID3v2_Free(reader);
  }
  // Once the other rewrite is over, the file is free again.
  EXPECT_EQ(ID3v2_Save(tag_, "="), 0);
  EXPECT_EQ(ID3v1_Save(v1, path.c_str()), 1);
  ID3v1_Free(v1);
  const Bytes saved = ReadFile(path);
  EXPECT_EQ(Slice(saved, static_cast<size_t>(ID3v2_TagSize(tag_)), 40000), Audio(40000, 6));
}

#ifndef _WIN32
// A load of another program holding the file (an OFD read lock, as a load
// takes): a save waits for it to end, up to 2 seconds, and then runs; when
// the load holds on longer, the save fails with the open error, the file
// untouched.
TEST_F(ExportsSave, SaveWaitsBrieflyForLoadsRunning) {
  const std::string path = Write("loading.mp3", SmallTag(3) + Audio(40000, 7));
  const Bytes original = ReadFile(path);
  ASSERT_EQ(ID3v2_Load(tag_, path.c_str()), 0);
  ASSERT_EQ(ID3v2_SetAsciiText(tag_, "TIT2", std::string(6000, 'w').c_str()), 1);
  for (int holdMs : {3000, 300}) {
    SCOPED_TRACE("load holding the file for " + std::to_string(holdMs) + " ms");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    std::thread loadEnds([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      ::close(fd);
    });
    const int32_t saved = ID3v2_Save(tag_, path.c_str());
    loadEnds.join();
    if (holdMs > 2000) {
      EXPECT_EQ(saved, 0x0100);
      EXPECT_EQ(ReadFile(path), original);
    } else {
      EXPECT_EQ(saved, 0);
    }
  }
}
#endif

// One thread saving a file over and over while two others load it: a load
// sees the whole tag of before or after a save, or is refused with the open
// error while a save runs; a save waits for running loads (on Linux, up to
// 2 seconds) or is refused with the open error, and is then tried again.
TEST_F(ExportsSave, LoadsBesideSavesSeeWholeTagsOrTheOpenError) {
  // Audio enough that a save moving it takes a while, loads meanwhile.
  const Bytes audio = Audio(8 * 1024 * 1024, 9);
  const std::string path = Write("shared.mp3", SmallTag(3) + audio);
  std::string firstTitle;
  {
    SondralHandle tag = ID3v2_Create();
    ASSERT_EQ(ID3v2_Load(tag, path.c_str()), 0);
    firstTitle = ID3v2_GetAsciiText(tag, "TIT2");
    ID3v2_Free(tag);
  }
  std::atomic<bool> done{false};
  std::atomic<int> loads{0}, refusedLoads{0}, wrong{0};
  std::mutex firstWrongLock;
  std::string firstWrong;
  auto noteWrong = [&](const std::string &what) {
    if (wrong++ == 0) {
      std::lock_guard<std::mutex> hold(firstWrongLock);
      firstWrong = what;
    }
  };
  auto reader = [&] {
    while (!done) {
      SondralHandle tag = ID3v2_Create();
      const int32_t loaded = ID3v2_Load(tag, path.c_str());
      ++loads;
      if (loaded == 0x0100) {
        ++refusedLoads;
      } else if (loaded != 0) {
        noteWrong("load result " + std::to_string(loaded));
      } else {
        // Every title written is one letter repeated.
        const std::string title = ID3v2_GetAsciiText(tag, "TIT2");
        if (title != firstTitle && (title.empty() || title.find_first_not_of(title[0]) != std::string::npos))
          noteWrong("title of " + std::to_string(title.size()) + " bytes");
      }
      ID3v2_Free(tag);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  std::thread readers[] = {std::thread(reader), std::thread(reader)};
  int saves = 0, refusedSaves = 0, failedSaves = 0;
  for (int round = 0; round < 12; ++round) {
    SondralHandle tag = ID3v2_Create();
    // A tag that grows and shrinks, so the audio moves. The title stays
    // below the size a load leaves in the file, so each load reads it whole
    // at once; a late read from a file saved since is refused, and that is
    // tested with the skipped bodies.
    const std::string title(static_cast<size_t>(1 + (round % 3) * 7000), static_cast<char>('a' + round));
    int32_t saved = 0x0100;
    for (int attempt = 0; attempt < 500 && saved == 0x0100; ++attempt) {
      if (ID3v2_Load(tag, path.c_str()) != 0 || !ID3v2_SetAsciiText(tag, "TIT2", title.c_str())) continue;
      saved = ID3v2_Save(tag, path.c_str());
      if (saved == 0x0100) ++refusedSaves;
    }
    if (saved == 0) ++saves;
    else ++failedSaves;
    ID3v2_Free(tag);
  }
  done = true;
  for (std::thread &thread : readers) thread.join();
  EXPECT_EQ(wrong, 0) << loads << " loads, " << refusedLoads << " refused; first wrong: " << firstWrong;
  EXPECT_EQ(failedSaves, 0) << refusedSaves << " saves refused";
  EXPECT_EQ(saves, 12);
  const Bytes file = ReadFile(path);
  EXPECT_TRUE(Slice(file, file.size() - audio.size()) == audio) << "the audio was damaged";
}

#ifndef _WIN32
// Two programs saving the same file over and over at the same time: each
// save either runs alone or is refused with the open error, so whatever
// the order, the audio comes out whole behind the last tag written.
TEST_F(ExportsSave, ConcurrentSavesNeverMixTheirMoves) {
  const Bytes audio = Audio(3 * 1024 * 1024, 8);
  const std::string path = Write("race.mp3", SmallTag(3) + audio);
  constexpr int kRounds = 12;
  auto saveRounds = [&](char letter) {
    int refused = 0;
    for (int round = 0; round < kRounds; ++round) {
      SondralHandle tag = ID3v2_Create();
      const int32_t loaded = ID3v2_Load(tag, path.c_str());
      // A tag that grows and shrinks by whole blocks, so the audio moves.
      const std::string text(static_cast<size_t>(1 + (round % 3) * 7000), letter);
      if (loaded == 0 && ID3v2_SetAsciiText(tag, "TIT2", text.c_str())) {
        const int32_t saved = ID3v2_Save(tag, "=");
        if (saved == 0x0100) ++refused;
        else if (saved != 0) return -1;
      } else if (loaded != 0x0100) {
        return -1;
      }
      ID3v2_Free(tag);
    }
    return refused;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(saveRounds('c') < 0 ? 1 : 0);
  const int refusedHere = saveRounds('p');
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_GE(refusedHere, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SondralHandle tag = ID3v2_Create();
  ASSERT_EQ(ID3v2_Load(tag, path.c_str()), 0);
  const Bytes file = ReadFile(path);
  EXPECT_EQ(file.size(), static_cast<size_t>(ID3v2_TagSize(tag)) + 10 + audio.size());
  EXPECT_TRUE(Slice(file, file.size() - audio.size()) == audio) << "the audio was damaged";
  ID3v2_Free(tag);
}
#endif

TEST_F(ExportsSave, NullArguments) {
  ASSERT_EQ(ID3v2_SetAsciiText(tag_, "TIT2", "Title"), 1);
  // A NULL handle creates no file on its way to its code.
  EXPECT_EQ(ID3v2_Save(nullptr, Path("null.mp3").c_str()), 0xFE00);
  EXPECT_FALSE(fs::exists(Path("null.mp3")));
  EXPECT_EQ(ID3v2_Kill(nullptr), 254);

  MemoryStream stream(Audio(100, 3));
  SondralStream *object = stream.Object();
  SondralStream *none = nullptr;
  EXPECT_EQ(ID3v2_SaveToStream(nullptr, &object), 0xFE00);
  EXPECT_EQ(ID3v2_SaveToStream(tag_, nullptr), 0x0100);
  EXPECT_EQ(ID3v2_SaveToStream(tag_, &none), 0x0100);
  EXPECT_EQ(stream.Bytes, Audio(100, 3));
}

TEST_F(ExportsSave, ProtectedFileIsRefused) {
  const std::string path = Write("protected.mp3", SmallTag(3) + Audio(100, 4));
  const Bytes original = ReadFile(path);
  ASSERT_EQ(ID3v2_Load(tag_, path.c_str()), 0);
  ASSERT_EQ(ID3v2_SetAsciiText(tag_, "TIT2", "Changed"), 1);
#ifdef _WIN32
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ID3v2_Save(tag_, "="), 0x0200);
  EXPECT_EQ(ID3v2_Save(tag_, path.c_str()), 0x0200);
  EXPECT_EQ(ID3v2_Kill(tag_), 2);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file: a read-only file cannot be shown here";
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(ID3v2_Save(tag_, "="), 0x0200);
  EXPECT_EQ(ID3v2_Save(tag_, path.c_str()), 0x0200);
  EXPECT_EQ(ID3v2_Kill(tag_), 2);
  chmod(path.c_str(), 0644);
#endif
  EXPECT_EQ(ReadFile(path), original);
}

#ifdef _WIN32
// Names of 260 characters and more, in the ANSI code page (an e acute among
// them), as they stand and in the "\\?\" form: loaded, saved with a grown
// tag (the audio moves), loaded back, their ID3v1 tags written and read.
TEST_F(ExportsSave, LongWindowsPathsAreLoadedAndSaved) {
  std::string folder = Path("");
  while (folder.size() < 300) folder += std::string(40, 'd') + "\xE9\\";
  std::wstring wideFolder = L"\\\\?\\";
  {
    wchar_t converted[1024];
    const int length = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, converted, 1024);
    ASSERT_GT(length, 0);
    wideFolder += converted;
  }
  for (size_t at = wideFolder.find(L'\\', 7); at != std::wstring::npos; at = wideFolder.find(L'\\', at + 1))
    CreateDirectoryW(wideFolder.substr(0, at).c_str(), nullptr);
  ASSERT_NE(GetFileAttributesW(wideFolder.c_str()), INVALID_FILE_ATTRIBUTES);
  const Bytes audio = Audio(3000, 5);
  for (const std::string &name : {folder + "song.mp3", "\\\\?\\" + folder + "other.mp3"}) {
    SCOPED_TRACE(name.size());
    ASSERT_GT(name.size(), 260u);
    const std::wstring wide = wideFolder + (name.find("other") != std::string::npos ? L"other.mp3" : L"song.mp3");
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const Bytes original = SmallTag(3) + audio;
    DWORD written = 0;
    ::WriteFile(file, original.data(), static_cast<DWORD>(original.size()), &written, nullptr);
    CloseHandle(file);

    SondralHandle tag = ID3v2_Create();
    ASSERT_EQ(ID3v2_Load(tag, name.c_str()), 0);
    ASSERT_EQ(ID3v2_SetAsciiText(tag, "TIT2", std::string(3000, 'L').c_str()), 1);
    ASSERT_EQ(ID3v2_Save(tag, name.c_str()), 0);
    SondralHandle loaded = ID3v2_Create();
    ASSERT_EQ(ID3v2_Load(loaded, name.c_str()), 0);
    EXPECT_EQ(std::string(ID3v2_GetAsciiText(loaded, "TIT2")), std::string(3000, 'L'));
    EXPECT_EQ(ID3v2_Save(loaded, "="), 0);

    SondralHandle v1 = ID3v1_Create();
    ID3v1_SetTitle(v1, "Long");
    EXPECT_EQ(ID3v1_Save(v1, name.c_str()), 1);
    SondralHandle v1Loaded = ID3v1_Create();
    EXPECT_EQ(ID3v1_Load(v1Loaded, name.c_str()), 1);
    EXPECT_STREQ(ID3v1_GetTitle(v1Loaded), "Long");
    EXPECT_EQ(ID3v2_Kill(loaded), 0);
    ID3v1_Free(v1Loaded);
    ID3v1_Free(v1);
    ID3v2_Free(loaded);
    ID3v2_Free(tag);

    file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Bytes now(audio.size() + 128);
    DWORD read = 0;
    ::ReadFile(file, now.data(), static_cast<DWORD>(now.size()), &read, nullptr);
    CloseHandle(file);
    EXPECT_EQ(read, audio.size() + 128);
    EXPECT_EQ(Slice(now, 0, audio.size()), audio);
    DeleteFileW(wide.c_str());
  }
  for (size_t at = wideFolder.size() - 1; at > 7; at = wideFolder.rfind(L'\\', at - 1)) {
    if (!RemoveDirectoryW(wideFolder.substr(0, at).c_str())) break;
  }
}
#endif

// ---- client streams ------------------------------------------------------------------

constexpr size_t kBefore = 777;  // the client's own bytes in front of the tag
constexpr size_t kAudio = 5000;

// Bytes of the client, a tag holding a large PRIV frame, audio.
Bytes StreamWithTag() {
  return Audio(kBefore, 3) + Tag(3, 0, Frame(3, "TIT2", kTitle) + Frame(3, "PRIV", Bytes(30000, 0x77))) +
         Audio(kAudio, 4);
}

TEST_F(ExportsSave, ShrinkingSaveCutsTheClientStream) {
  MemoryStream stream(StreamWithTag());
  SondralStream *object = stream.Object();
  ASSERT_EQ(ID3v2_LoadFromStream(tag_, &object, kBefore), 0);
  ASSERT_EQ(ID3v2_DeleteFrame(tag_, ID3v2_CheckFrameExists(tag_, "PRIV")), 1);
  ASSERT_EQ(ID3v2_SaveToStream(tag_, &object), 0);
  // Written where it was loaded from, and the stream ends with the audio.
  ASSERT_EQ(stream.Bytes.size(), kBefore + static_cast<size_t>(ID3v2_TagSize(tag_)) + kAudio);
  EXPECT_EQ(Slice(stream.Bytes, 0, kBefore), Audio(kBefore, 3));
  EXPECT_EQ(Slice(stream.Bytes, stream.Bytes.size() - kAudio), Audio(kAudio, 4));
  SondralHandle loaded = ID3v2_Create();
  EXPECT_EQ(ID3v2_LoadFromStream(loaded, &object, kBefore), 0);
  EXPECT_EQ(Frames(loaded), Frames(tag_));
  ID3v2_Free(loaded);
}

// 2.4 frames that carry a data length indicator without compression: after
// a new text or a raw write, the saved indicator is the size of the data
// saved, not the value the frame was loaded with.
TEST_F(ExportsSave, DataLengthIndicatorFollowsChangedData) {
  const uint8_t kIndicator = 0x01;
  const Bytes body = Frame(4, "TIT2", SyncSafe(6) + kTitle, 0, kIndicator) +
                     Frame(4, "TPE1", SyncSafe(7) + Bytes{0} + B("Artist"), 0, kIndicator) +
                     Frame(4, "TALB", SyncSafe(6) + Bytes{0} + B("Album"), 0, kIndicator);
  MemoryStream stream(Tag(4, 0, body) + Audio(100, 5));
  SondralStream *object = stream.Object();
  ASSERT_EQ(ID3v2_LoadFromStream(tag_, &object, 0), 0);
  ASSERT_EQ(ID3v2_SetAsciiText(tag_, "TIT2", "A much longer new title"), 1);
  const Bytes rawArtist = Bytes{0} + B("Another artist");
  ASSERT_EQ(ID3v2_SetFrameDataP(tag_, 2, rawArtist.data(), static_cast<int32_t>(rawArtist.size())), 0);
  ASSERT_EQ(ID3v2_SaveToStream(tag_, &object), 0);

  // Each frame's header as saved: size, flags, indicator, then its data.
  const struct {
    const char *id;
    Bytes data;
  } expected[] = {{"TIT2", Bytes{0} + B("A much longer new title")},
                  {"TPE1", rawArtist},
                  {"TALB", Bytes{0} + B("Album")}};
  size_t at = 10;
  for (const auto &frame : expected) {
    ASSERT_LE(at + 14 + frame.data.size(), stream.Bytes.size());
    EXPECT_EQ(Slice(stream.Bytes, at, 4), B(frame.id));
    EXPECT_EQ(Slice(stream.Bytes, at + 4, 4), SyncSafe(static_cast<uint32_t>(frame.data.size() + 4))) << frame.id;
    EXPECT_EQ(stream.Bytes[at + 9], kIndicator) << frame.id;
    EXPECT_EQ(Slice(stream.Bytes, at + 10, 4), SyncSafe(static_cast<uint32_t>(frame.data.size()))) << frame.id;
    EXPECT_EQ(Slice(stream.Bytes, at + 14, frame.data.size()), frame.data) << frame.id;
    at += 14 + frame.data.size();
  }
}

// A save that outgrows the old tag into a stream whose writes fail (budget
// 0) or come up short: the write error, and every byte either what was there
// or what the finished save puts there. The same handle then saves cleanly.
TEST_F(ExportsSave, FailingClientStreamGivesTheWriteError) {
  const Bytes original = StreamWithTag();
  const std::string longTitle(40000, 'g');
  auto loadAndGrow = [&](SondralHandle tag, MemoryStream &stream) {
    SondralStream *object = stream.Object();
    ASSERT_EQ(ID3v2_LoadFromStream(tag, &object, kBefore), 0);
    ASSERT_EQ(ID3v2_SetAsciiText(tag, "TIT2", longTitle.c_str()), 1);
  };
  Bytes expected;
  {
    MemoryStream stream(original);
    SondralHandle tag = ID3v2_Create();
    loadAndGrow(tag, stream);
    SondralStream *object = stream.Object();
    ASSERT_EQ(ID3v2_SaveToStream(tag, &object), 0);
    expected = stream.Bytes;
    ID3v2_Free(tag);
  }
  ASSERT_GT(expected.size(), original.size());
  for (int64_t budget : {0, 20000}) {
    SCOPED_TRACE("write budget " + std::to_string(budget));
    MemoryStream stream(original);
    SondralHandle tag = ID3v2_Create();
    loadAndGrow(tag, stream);
    stream.WriteBudget = budget;
    SondralStream *object = stream.Object();
    EXPECT_EQ(ID3v2_SaveToStream(tag, &object), 0x0400);
    const Bytes &now = stream.Bytes;
    ASSERT_LE(now.size(), expected.size());
    EXPECT_EQ(Slice(now, 0, kBefore), Audio(kBefore, 3));
    size_t stray = 0;
    for (size_t p = 0; p < now.size(); ++p) {
      const bool old = p < original.size() ? now[p] == original[p] : now[p] == 0;  // new room is zeros
      if (!old && now[p] != expected[p]) ++stray;
    }
    EXPECT_EQ(stray, 0u);

    MemoryStream fresh(original);
    object = fresh.Object();
    EXPECT_EQ(ID3v2_SaveToStream(tag, &object), 0);
    EXPECT_EQ(fresh.Bytes, expected);
    ID3v2_Free(tag);
  }
}

// ---- real files of other programs ---------------------------------------------------

#if defined(SONDRAL_GENERATED_CORPUS_DIR) || defined(SONDRAL_OUTSIDE_CORPUS_DIR)

// A corpus file: the folder of its corpus and its name.
struct CorpusFile {
  const char *dir;
  const char *file;
};
void PrintTo(const CorpusFile &corpusFile, std::ostream *out) { *out << corpusFile.file; }

// A title long enough that the tag outgrows its old place and the audio moves.
const std::string kNewTitle = std::string(5000, 'n') + " end";

struct SavedCopy {
  std::string source, copy;
  Bytes original;
  int64_t tagSize = 0;  // bytes of the saved tag
};

class CorpusRoundTrip : public ExportsSave, public ::testing::WithParamInterface<CorpusFile> {
 protected:
  // Copies the corpus file, loads it, changes its title and saves it; the
  // frames as they stood before the save go to `before`.
  SavedCopy SaveChangedCopy(std::vector<HeldFrame> &before) {
    SavedCopy saved;
    saved.source = (fs::path(GetParam().dir) / GetParam().file).string();
    saved.copy = Path(GetParam().file);
    // Written rather than copied: a copy would keep the corpus file's
    // read-only mode, and a read-only file is refused.
    saved.original = ReadFile(saved.source);
    WriteFile(saved.copy, saved.original);
    EXPECT_FALSE(saved.original.empty());
    EXPECT_EQ(ID3v2_Load(tag_, saved.copy.c_str()), 0);
    EXPECT_EQ(ID3v2_SetAsciiText(tag_, "TIT2", kNewTitle.c_str()), 1);
    for (const HeldFrame &frame : Frames(tag_))
      if (!frame.data.empty()) before.push_back(frame);  // a save drops empty frames
    EXPECT_EQ(ID3v2_Save(tag_, saved.copy.c_str()), 0);
    saved.tagSize = ID3v2_TagSize(tag_);
    return saved;
  }
};

TEST_P(CorpusRoundTrip, ExportsReadBackTheFramesAndTheAudioIsUntouched) {
  std::vector<HeldFrame> before;
  const SavedCopy saved = SaveChangedCopy(before);
  const Bytes now = ReadFile(saved.copy);
  ASSERT_GT(saved.tagSize, static_cast<int64_t>(TagBytes(saved.original)));  // the audio moved
  EXPECT_EQ(TagBytes(now), static_cast<size_t>(saved.tagSize));
  EXPECT_EQ(Slice(now, static_cast<size_t>(saved.tagSize)), Slice(saved.original, TagBytes(saved.original)));

  SondralHandle loaded = ID3v2_Create();
  EXPECT_EQ(ID3v2_Load(loaded, saved.copy.c_str()), 0);
  EXPECT_EQ(ID3v2_TagMajorVer(loaded), saved.original[3]);
  EXPECT_EQ(Frames(loaded), before);
  EXPECT_EQ(std::string(ID3v2_GetAsciiText(loaded, "TIT2")), kNewTitle);
  ID3v2_Free(loaded);
}

// mutagen runs in the system's Python, which only the native build reaches.
#if !defined(_WIN32) && defined(SONDRAL_MUTAGEN_COMPARE)
TEST_P(CorpusRoundTrip, MutagenReadsTheSavedFile) {
  const char *python = "/usr/bin/python3";
  if (!fs::exists(python) || std::system("/usr/bin/python3 -c 'import mutagen' 2>/dev/null") != 0)
    GTEST_SKIP() << "no mutagen in /usr/bin/python3 (python3-mutagen)";
  std::vector<HeldFrame> before;
  const SavedCopy saved = SaveChangedCopy(before);
  // mutagen compares with the bytes that were saved over, not with the
  // corpus file, which a reconfigure may be writing anew meanwhile.
  const std::string original = Write(std::string("original-") + GetParam().file, saved.original);
  const std::string command = std::string(python) + " '" + SONDRAL_MUTAGEN_COMPARE + "' '" + original + "' '" +
                              saved.copy + "' TIT2 '" + kNewTitle + "' " + std::to_string(saved.tagSize);
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "mutagen disagrees (see its lines above)";
}
#endif

std::string CorpusTestName(const ::testing::TestParamInfo<CorpusFile> &info) {
  std::string name;
  for (const char *c = info.param.file; *c && *c != '.'; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

#ifdef SONDRAL_GENERATED_CORPUS_DIR
INSTANTIATE_TEST_SUITE_P(Generated, CorpusRoundTrip,
                         ::testing::Values(
                             // 2.3 in UTF-16 with a picture, by mutagen
                             CorpusFile{SONDRAL_GENERATED_CORPUS_DIR, "mutagen-v23-utf16.mp3"},
                             // 2.4 in UTF-8, by eyeD3
                             CorpusFile{SONDRAL_GENERATED_CORPUS_DIR, "eyed3-v24-utf8.mp3"},
                             // 2.4 with ID3v1 behind the audio
                             CorpusFile{SONDRAL_GENERATED_CORPUS_DIR, "hand-v24-and-v11.mp3"},
                             // 2.3, unsynchronised tag
                             CorpusFile{SONDRAL_GENERATED_CORPUS_DIR, "hand-v23-unsync.mp3"}),
                         CorpusTestName);
#endif

#ifdef SONDRAL_OUTSIDE_CORPUS_DIR
INSTANTIATE_TEST_SUITE_P(Outside, CorpusRoundTrip,
                         ::testing::Values(
                             // 2.3, two TPE1 frames
                             CorpusFile{SONDRAL_OUTSIDE_CORPUS_DIR, "silence-44-s.mp3"},
                             // 2.4, APE and ID3v1 behind the audio
                             CorpusFile{SONDRAL_OUTSIDE_CORPUS_DIR, "apev2-lyricsv2.mp3"},
                             // 2.3, unsynchronised tag
                             CorpusFile{SONDRAL_OUTSIDE_CORPUS_DIR, "id3v23_unsynch.id3"}),
                         CorpusTestName);
#endif

#endif  // a corpus

}  // namespace
