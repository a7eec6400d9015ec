// Large frame bodies that a load from a file leaves there: what a client
// reads of them, and what a save writes, is byte for byte what a load that
// reads everything (a stream load) gives; once the file has changed under
// the handle, every call that needs such a body refuses, and neither the
// file nor the tag in memory loses anything.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "memory_stream.h"
#include "sondral.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using sondral::test::MemoryStream;

// The size from which a file load leaves a plain frame body in the file.
constexpr uint32_t kSkipped = 16384;

Bytes SizeBytes(uint32_t n, bool syncSafe) {
  if (syncSafe) n = ((n & 0x0FE00000u) << 3) | ((n & 0x1FC000u) << 2) | ((n & 0x3F80u) << 1) | (n & 0x7Fu);
  return {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
          static_cast<uint8_t>(n)};
}

Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Text(const std::string &text) {
  Bytes bytes{0};
  return bytes + Bytes(text.begin(), text.end());
}

// formatByte: the frame's second flag byte as the version stores it.
Bytes Frame(int major, const char *id, const Bytes &body, uint8_t formatByte = 0) {
  return Bytes(id, id + 4) + SizeBytes(static_cast<uint32_t>(body.size()), major == 4) + Bytes{0, formatByte} + body;
}

Bytes Tag(int major, uint8_t flags, const Bytes &body) {
  return Bytes{'I', 'D', '3', static_cast<uint8_t>(major), 0, flags} +
         SizeBytes(static_cast<uint32_t>(body.size()), true) + body;
}

// An APIC body: ISO-8859-1, PNG, front cover, empty description, then an
// image with every byte value in it (0xFF and 0x00 included).
Bytes Picture(size_t imageSize, int seed) {
  Bytes body = Text("image/png") + Bytes{0, 3, 0};
  for (size_t i = 0; i < imageSize; ++i) body.push_back(static_cast<uint8_t>((i * 131 + i / 253 + seed) & 0xFF));
  return body;
}

const Bytes kAudio = [] {
  Bytes audio(5000);
  for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<uint8_t>(i % 251);
  return audio;
}();

struct Layout {
  const char *name;
  Bytes file;
};

std::vector<Layout> Layouts() {
  const Bytes texts3 = Frame(3, "TIT2", Text("Title")) + Frame(3, "TPE1", Text("Artist"));
  const Bytes texts4 = Frame(4, "TIT2", Text("Title")) + Frame(4, "TPE1", Text("Artist"));
  return {
      {"2.3, picture after the texts", Tag(3, 0, texts3 + Frame(3, "APIC", Picture(200000, 1)) + Bytes(700, 0)) + kAudio},
      {"2.4, picture between texts, no padding",
       Tag(4, 0, Frame(4, "TIT2", Text("Title")) + Frame(4, "APIC", Picture(70000, 2)) + Frame(4, "TALB", Text("Album"))) +
           kAudio},
      {"2.3 with an extended header, two large frames",
       Tag(3, 0x40, Bytes{0, 0, 0, 6, 0, 0, 0, 0, 0, 0} + texts3 + Frame(3, "PRIV", Bytes(kSkipped, 0xFF)) +
                        Frame(3, "APIC", Picture(100000, 3)) + Bytes(64, 0)) +
           kAudio},
      {"2.4, bodies on both sides of the size that is left in the file",
       Tag(4, 0, texts4 + Frame(4, "PRIV", Bytes(kSkipped - 1, 0x41)) + Frame(4, "APIC", Picture(kSkipped - 13, 4)) +
                     Bytes(10, 0)) +
           kAudio},
  };
}

class SkippedBodies : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("sondral-skipped-") + info->name() + "-" +
                                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string &name) const { return (dir_ / name).string(); }

  std::string Write(const std::string &name, const Bytes &bytes) const {
    const std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  static Bytes Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

// A handle that is freed with the test.
struct Handle {
  SondralHandle tag = ID3v2_Create();
  ~Handle() { ID3v2_Free(tag); }
  operator SondralHandle() const { return tag; }
};

// The frame's bytes through GetFrameDataP, and the call's result.
int32_t FrameData(SondralHandle tag, int32_t index, Bytes &data) {
  data.assign(static_cast<size_t>(ID3v2_GetFrameSize(tag, index)), 0);
  void *buffer = data.data();
  int32_t count = -1;
  const int32_t result = ID3v2_GetFrameDataP(tag, index, &buffer, &count);
  if (result == 0) data.resize(static_cast<size_t>(count));
  return result;
}

// Everything a client can see of the frame list without reading a body.
struct Listing {
  std::vector<std::string> ids;
  std::vector<int32_t> sizes;
  std::string title;
  bool operator==(const Listing &) const = default;
};

Listing ListingOf(SondralHandle tag) {
  Listing listing;
  for (int32_t i = 1; i <= ID3v2_FrameCount(tag); ++i) {
    listing.ids.push_back(ID3v2_GetFrameID(tag, i));
    listing.sizes.push_back(ID3v2_GetFrameSize(tag, i));
  }
  listing.title = ID3v2_GetAsciiText(tag, "TIT2");
  return listing;
}

int32_t LoadFromBytes(SondralHandle tag, const Bytes &bytes) {
  MemoryStream stream(bytes);
  SondralStream *object = stream.Object();
  return ID3v2_LoadFromStream(tag, &object, 0);
}

Bytes PictureThroughStream(SondralHandle tag, int32_t &format) {
  MemoryStream out;
  format = ID3v2_GetAlbumPictureStream(tag, 0, out.Object());
  return out.Bytes;
}

TEST_F(SkippedBodies, ReadWhenAskedForAsALoadOfEverythingReadsThem) {
  for (const Layout &layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    const std::string path = Write("song.mp3", layout.file);
    Handle fromFile, fromStream;
    ASSERT_EQ(ID3v2_Load(fromFile, path.c_str()), LoadFromBytes(fromStream, layout.file));
    ASSERT_EQ(ID3v2_Loaded(fromFile), 1);
    EXPECT_EQ(ListingOf(fromFile), ListingOf(fromStream));
    int32_t fileFormat = 0, streamFormat = 0;
    const Bytes picture = PictureThroughStream(fromFile, fileFormat);
    const Bytes expected = PictureThroughStream(fromStream, streamFormat);
    EXPECT_EQ(fileFormat, 2);
    EXPECT_EQ(fileFormat, streamFormat);
    EXPECT_TRUE(picture == expected);
    for (int32_t i = 1; i <= ID3v2_FrameCount(fromStream); ++i) {
      Bytes fileBytes, streamBytes;
      EXPECT_EQ(FrameData(fromFile, i, fileBytes), 0) << i;
      EXPECT_EQ(FrameData(fromStream, i, streamBytes), 0) << i;
      EXPECT_TRUE(fileBytes == streamBytes) << "frame " << i;
    }
  }
}

// The file save after a load that left bodies in the file writes what the
// same save into a stream writes after a load of everything.
TEST_F(SkippedBodies, SaveKeepsEveryFrameByteForByte) {
  for (const Layout &layout : Layouts()) {
    for (const std::string &title : {std::string("Short"), std::string(3000, 'L')}) {  // in place; audio moves
      SCOPED_TRACE(std::string(layout.name) + ", title of " + std::to_string(title.size()));
      const std::string path = Write("song.mp3", layout.file);
      Handle lazy, eager;
      ASSERT_EQ(ID3v2_Load(lazy, path.c_str()) >> 8, 0);
      ASSERT_EQ(ID3v2_SetAsciiText(lazy, "TIT2", title.c_str()), 1);
      ASSERT_EQ(ID3v2_Save(lazy, "="), 0);

      MemoryStream stream(layout.file);
      SondralStream *object = stream.Object();
      ASSERT_EQ(ID3v2_LoadFromStream(eager, &object, 0) >> 8, 0);
      ASSERT_EQ(ID3v2_SetAsciiText(eager, "TIT2", title.c_str()), 1);
      ASSERT_EQ(ID3v2_SaveToStream(eager, &object), 0);
      EXPECT_TRUE(Read(path) == stream.Bytes);
    }
  }
}

// After a removal the object still holds every frame: a save writes them
// all back, the skipped bodies included.
TEST_F(SkippedBodies, RemovalThenSaveWritesThemBack) {
  const Layout layout = Layouts().front();
  const std::string path = Write("song.mp3", layout.file);
  Handle tag, reference;
  ASSERT_EQ(ID3v2_Load(tag, path.c_str()), 0);
  ASSERT_EQ(ID3v2_Kill(tag), 0);
  EXPECT_TRUE(Read(path) == kAudio);
  ASSERT_EQ(ID3v2_Save(tag, "="), 0);
  ASSERT_EQ(LoadFromBytes(reference, layout.file), 0);
  Handle reloaded;
  ASSERT_EQ(LoadFromBytes(reloaded, Read(path)) >> 8, 0);
  int32_t format = 0;
  EXPECT_TRUE(PictureThroughStream(reloaded, format) == PictureThroughStream(reference, format));
}

struct Change {
  const char *name;
  std::function<void(const std::string &path)> apply;
  bool removed;
};

// Another program's doing, as seen from the handle: the file's state and
// what the refused calls answer.
TEST_F(SkippedBodies, AChangedFileRefusesThemAndNothingIsLost) {
  const Layout layout = Layouts().front();
  const Change changes[] = {
      {"rewritten in place at the same size",
       [](const std::string &path) {
         const auto time = fs::last_write_time(path);
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(5000);
         file.write("changed", 7);
         file.close();
         // File times are coarse (a few milliseconds on Linux): the rewrite
         // is dated as one a moment after the load would be.
         fs::last_write_time(path, time + std::chrono::seconds(2));
       },
       false},
      {"cut inside the picture", [](const std::string &path) { fs::resize_file(path, 100000); }, false},
      {"grown by an ID3v1 tag",
       [](const std::string &path) {
         std::ofstream(path, std::ios::binary | std::ios::app).write(std::string(128, 'T').data(), 128);
       },
       false},
      {"replaced by a copy of itself",
       [](const std::string &path) {
         fs::copy_file(path, path + ".new");
         fs::rename(path + ".new", path);
       },
       false},
      {"removed", [](const std::string &path) { fs::remove(path); }, true},
  };
  Handle reference;
  ASSERT_EQ(LoadFromBytes(reference, layout.file), 0);
  const Listing expected = ListingOf(reference);
  const int32_t apic = ID3v2_CheckFrameExists(reference, "APIC");
  Bytes title;
  ASSERT_EQ(FrameData(reference, 1, title), 0);

  for (const Change &change : changes) {
    SCOPED_TRACE(change.name);
    const std::string path = Write("song.mp3", layout.file);
    const std::string other = Write("other.mp3", kAudio);
    Handle tag;
    ASSERT_EQ(ID3v2_Load(tag, path.c_str()), 0);
    change.apply(path);
    const Bytes changed = change.removed ? Bytes() : Read(path);

    const std::string target = PathOf("cover.png");
    EXPECT_EQ(ID3v2_GetAlbumPicture(tag, 0, target.c_str()), 0);
    EXPECT_FALSE(fs::exists(target));
    int32_t format = -1;
    EXPECT_TRUE(PictureThroughStream(tag, format).empty());
    EXPECT_EQ(format, 0);
    Bytes data;
    EXPECT_EQ(FrameData(tag, apic, data), -2);
    EXPECT_EQ(ID3v2_CompressFrame(tag, apic), 0);
    EXPECT_EQ(ID3v2_UnSyncFrame(tag, apic), 4);
    // The load's words: the file cannot be opened, or no longer holds what
    // was loaded (a read error).
    EXPECT_EQ(ID3v2_Save(tag, "="), 0x0100 * (change.removed ? 1 : 3));
    EXPECT_EQ(ID3v2_Save(tag, other.c_str()), 0x0100 * (change.removed ? 1 : 3));
    EXPECT_EQ(ID3v2_Kill(tag), change.removed ? 1 : 5);

    // Nothing written anywhere...
    EXPECT_EQ(fs::exists(path), !change.removed);
    if (!change.removed) {
      EXPECT_TRUE(Read(path) == changed);
    }
    EXPECT_TRUE(Read(other) == kAudio);
    // ...and the tag in memory as loaded, the picture still waiting.
    EXPECT_EQ(ListingOf(tag), expected);
    Bytes titleNow;
    EXPECT_EQ(FrameData(tag, 1, titleNow), 0);
    EXPECT_TRUE(titleNow == title);
    EXPECT_EQ(ID3v2_FrameIsCompressed(tag, apic), 0);
  }
}

// Where the bytes in the file are not the frames' bytes (whole-tag
// unsynchronisation, a compressed frame) and for a stream, the load reads
// every body as it always did: nothing is left to refuse later.
TEST_F(SkippedBodies, StreamsAndConvertedTagsAreReadWhole) {
  // A compressed large frame, written by the library itself.
  const std::string compressed = Write("compressed.mp3", kAudio);
  {
    Handle writer;
    const int32_t index = ID3v2_CreateFrame(writer, "PRIV");
    // Bytes that deflate cannot shrink, so the stored frame is large.
    Bytes body(100000);
    uint32_t seed = 12345;
    for (uint8_t &byte : body) byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    ASSERT_EQ(ID3v2_SetFrameDataP(writer, index, body.data(), static_cast<int32_t>(body.size())), 0);
    ASSERT_EQ(ID3v2_CompressFrame(writer, index), 1);
    ASSERT_EQ(ID3v2_Save(writer, compressed.c_str()), 0);
  }
  const Bytes unsynchronised = Tag(3, 0x80, Frame(3, "TIT2", Text("Title")) + Frame(3, "APIC", Picture(50000, 5)));
  const struct {
    const char *name;
    Bytes file;
    bool fromStream;
  } cases[] = {
      {"2.3 with whole-tag unsynchronisation", unsynchronised + kAudio, false},
      {"a compressed frame", Read(compressed), false},
      {"a stream", Layouts().front().file, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("song.mp3", c.file);
    Handle tag, reference;
    ASSERT_EQ(c.fromStream ? LoadFromBytes(tag, c.file) : ID3v2_Load(tag, path.c_str()), 0);
    ASSERT_EQ(LoadFromBytes(reference, c.file), 0);
    fs::remove(path);
    for (int32_t i = 1; i <= ID3v2_FrameCount(reference); ++i) {
      Bytes held, expected;
      EXPECT_EQ(FrameData(tag, i, held), 0) << i;
      EXPECT_EQ(FrameData(reference, i, expected), 0) << i;
      EXPECT_TRUE(held == expected) << i;
    }
  }
}

}  // namespace
