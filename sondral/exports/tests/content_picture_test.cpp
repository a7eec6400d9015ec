// Attached pictures: adding from image files and extracting into files and
// client streams.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content_fixture.h"
#include "memory_stream.h"
#include "testing/temp_folder.h"

namespace {

using sondral::test::MemoryStream;

namespace fs = std::filesystem;

// The first bytes of real images of each kind: signatures, zeros, control
// bytes, 0xFF and 0x89, all of which a careless parser could take for the
// end of a description.
const Bytes kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R',
                    0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1F, 0x15, 0xC4, 0x89};
const Bytes kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01,
                     0x00, 0x00, 0x01, 0xFF, 0xD9};
const Bytes kBmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0,
                    1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x18, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
const Bytes kGif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF,
                    0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};

class Pictures : public ContentTest {
 protected:

  std::string WriteFile(const std::string &name, const Bytes &bytes) {
    std::string path = (dir / name).string();
    // The ofstream is a temporary, so it is flushed and closed at the end of this statement and
    // the file is complete before its path is handed to the library.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  static Bytes ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file. A file that cannot be opened also reads as an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Extracts through both exports; both must agree.
  int32_t Extract(int32_t index, Bytes &picture) {
    // Every call reuses this one target path.
    std::string target = (dir / "out.bin").string();
    int32_t format = ID3v2_GetAlbumPicture(tag, index, target.c_str());
    picture = ReadFile(target);
    MemoryStream stream;
    // The stream export must give the same result and the same bytes as the file export. One call
    // therefore checks both, and the value returned is the file export's.
    EXPECT_EQ(ID3v2_GetAlbumPictureStream(tag, index, stream.Object()), format);
    EXPECT_EQ(stream.Bytes, picture);
    return format;
  }

  sondral::testing::TempFolder files;
  // A reference into files: it is valid only because files is declared first, since members are
  // initialised in declaration order.
  const fs::path &dir = files.Folder();
};

// The field code is the format passed to the add, and extracted is the format the extraction
// reports. Codes 0 and 1 both store image/jpeg and both come back as 1, so the format survives
// only as its MIME text.
TEST_F(Pictures, EachFormatRoundTrips) {
  const struct {
    int32_t code;
    const char *mime;
    const Bytes *image;
    int32_t extracted;
  } cases[] = {
      {0, "image/jpeg", &kJpeg, 1}, {1, "image/jpeg", &kJpeg, 1}, {2, "image/png", &kPng, 2},
      {3, "image/bmp", &kBmp, 3},   {4, "image/gif", &kGif, 4},
  };
  for (const auto &c : cases) {
    std::string file = WriteFile("image", *c.image);
    ASSERT_EQ(ID3v2_AddAlbumPicture(tag, file.c_str(), c.code), 1) << c.code;
    // The added frame is the last one, so its index equals the frame count. Frame indexes here
    // start at 1.
    int32_t index = ID3v2_FrameCount(tag);
    EXPECT_STREQ(ID3v2_GetFrameID(tag, index), "APIC");
    // The expected APIC body is encoding byte 0, the MIME text and its terminator, picture type 0,
    // the terminator of an empty description, and then the image unchanged.
    EXPECT_EQ(FrameBytes(index), Concat({{0x00}, BytesOf(c.mime), {0x00, 0x00, 0x00}, *c.image}));
    Bytes picture;
    EXPECT_EQ(Extract(index, picture), c.extracted) << c.code;
    EXPECT_EQ(picture, *c.image) << c.code;
    // Deleting the frame puts the tag back to empty for the next case.
    ID3v2_DeleteFrame(tag, index);
  }
}

// Codes 5 and -1 lie outside the five that EachFormatRoundTrips accepts. Each refusal gives 0 and
// adds no frame.
TEST_F(Pictures, RefusedAddsLeaveTheTagAlone) {
  std::string file = WriteFile("image.png", kPng);
  EXPECT_EQ(ID3v2_AddAlbumPicture(tag, file.c_str(), 5), 0);
  EXPECT_EQ(ID3v2_AddAlbumPicture(tag, file.c_str(), -1), 0);
  EXPECT_EQ(ID3v2_AddAlbumPicture(tag, (dir / "missing.png").string().c_str(), 2), 0);
  EXPECT_EQ(ID3v2_AddAlbumPicture(tag, dir.string().c_str(), 2), 0);  // a folder
  EXPECT_EQ(ID3v2_AddAlbumPicture(tag, nullptr, 2), 0);
  EXPECT_EQ(ID3v2_AddAlbumPicture(nullptr, file.c_str(), 2), 0);
  EXPECT_EQ(ID3v2_FrameCount(tag), 0);
}

// Frames are built by hand with descriptions in several encodings. Extraction must step over the
// description in each encoding to reach the first image byte. The format follows the MIME text:
// image/jpg still gives 1, while image/webp and image/PNG give 0, yet the image bytes are still
// written.
TEST_F(Pictures, StandardFramesOfOtherProgramsComeOutWhole) {
  const struct {
    const char *what;
    Bytes frame;
    const Bytes *image;
    int32_t format;
  } cases[] = {
      {"front cover, description c",
       Concat({{0x00}, BytesOf("image/png"), {0x00, 0x03}, BytesOf("c"), {0x00}, kPng}), &kPng, 2},
      {"BMP with a description",
       Concat({{0x00}, BytesOf("image/bmp"), {0x00, 0x03}, BytesOf("cover"), {0x00}, kBmp}), &kBmp, 3},
      {"UTF-16 description",
       Concat({{0x01}, BytesOf("image/jpeg"), {0x00, 0x03, 0xFF, 0xFE, 'c', 0x00, 0x00, 0x00}, kJpeg}),
       &kJpeg, 1},
      {"UTF-16 empty description before a GIF",
       Concat({{0x01}, BytesOf("image/gif"), {0x00, 0x03, 0xFF, 0xFE, 0x00, 0x00}, kGif}), &kGif, 4},
      {"UTF-16BE description ending in a zero byte",
       Concat({{0x02}, BytesOf("image/png"), {0x00, 0x03, 0x01, 0x00, 0x00, 0x00}, kPng}), &kPng, 2},
      {"UTF-8 description", Concat({{0x03}, BytesOf("image/jpg"), {0x00, 0x04, 0xC3, 0xA9, 0x00}, kJpeg}),
       &kJpeg, 1},
      {"unknown MIME type", Concat({{0x00}, BytesOf("image/webp"), {0x00, 0x00, 0x00}, kGif}), &kGif, 0},
      {"MIME case matters", Concat({{0x00}, BytesOf("image/PNG"), {0x00, 0x00, 0x00}, kPng}), &kPng, 0},
  };
  for (const auto &c : cases) {
    int32_t index = AddFrame("APIC", c.frame);
    Bytes picture;
    EXPECT_EQ(Extract(index, picture), c.format) << c.what;
    EXPECT_EQ(picture, *c.image) << c.what;
    ID3v2_DeleteFrame(tag, index);
  }
}

// Frames are TIT2, PNG, GIF. Index 0 picks the first APIC wherever it stands. A nonzero index
// names a frame by position, so 3 reaches the GIF.
TEST_F(Pictures, IndexZeroIsTheFirstPictureFrame) {
  AddFrame("TIT2", {0x00, 'T'});
  ASSERT_EQ(ID3v2_AddAlbumPicture(tag, WriteFile("a.png", kPng).c_str(), 2), 1);
  ASSERT_EQ(ID3v2_AddAlbumPicture(tag, WriteFile("b.gif", kGif).c_str(), 4), 1);
  Bytes picture;
  EXPECT_EQ(Extract(0, picture), 2);
  EXPECT_EQ(picture, kPng);
  EXPECT_EQ(Extract(3, picture), 4);
  EXPECT_EQ(picture, kGif);
}

// The indexes tried are 0 with no picture at all, 2 past the single frame, and -1. In each case
// the file export empties the existing target, while the stream keeps its bytes and its position.
TEST_F(Pictures, NoPictureGivesZeroAnEmptyFileAndAnUntouchedStream) {
  AddFrame("TIT2", {0x00, 'T'});
  std::string target = WriteFile("old.bin", BytesOf("old content"));
  for (int32_t index : {0, 2, -1}) {
    EXPECT_EQ(ID3v2_GetAlbumPicture(tag, index, target.c_str()), 0) << index;
    EXPECT_TRUE(ReadFile(target).empty()) << index;
    MemoryStream stream(BytesOf("keep"));
    // The position starts at 2, so any seek the refused call made would show.
    stream.Position = 2;
    EXPECT_EQ(ID3v2_GetAlbumPictureStream(tag, index, stream.Object()), 0) << index;
    EXPECT_EQ(stream.Bytes, BytesOf("keep"));
    EXPECT_EQ(stream.Position, 2);
  }
}

// The JPEG's 18 bytes land at offset 0 despite position 30. The stream keeps its 40-byte length,
// so 22 bytes of 0xAA remain after the picture.
TEST_F(Pictures, StreamIsWrittenFromItsStartAndNotShortened) {
  ASSERT_EQ(ID3v2_AddAlbumPicture(tag, WriteFile("a.jpg", kJpeg).c_str(), 1), 1);
  MemoryStream stream(Bytes(40, 0xAA));
  stream.Position = 30;
  EXPECT_EQ(ID3v2_GetAlbumPictureStream(tag, 0, stream.Object()), 1);
  EXPECT_EQ(stream.Bytes, Concat({kJpeg, Bytes(40 - kJpeg.size(), 0xAA)}));
  EXPECT_EQ(ID3v2_GetAlbumPictureStream(tag, 0, nullptr), 0);
}

// The library compresses the picture frame itself, and extraction must still give the plain image.
TEST_F(Pictures, CompressedPictureIsExtractedPlain) {
  ASSERT_EQ(ID3v2_AddAlbumPicture(tag, WriteFile("a.png", kPng).c_str(), 2), 1);
  ASSERT_EQ(ID3v2_CompressFrame(tag, 1), 1);
  Bytes picture;
  EXPECT_EQ(Extract(1, picture), 2);
  EXPECT_EQ(picture, kPng);
  EXPECT_EQ(ID3v2_FrameIsCompressed(tag, 1), -1);
}

// A target under missing folders, a folder as target, and a stream with a write budget of 0 each
// give 0.
TEST_F(Pictures, UnwritableTargetGivesZero) {
  ASSERT_EQ(ID3v2_AddAlbumPicture(tag, WriteFile("a.png", kPng).c_str(), 2), 1);
  EXPECT_EQ(ID3v2_GetAlbumPicture(tag, 0, (dir / "no" / "such" / "folder.png").string().c_str()), 0);
  EXPECT_EQ(ID3v2_GetAlbumPicture(tag, 0, dir.string().c_str()), 0);
  MemoryStream failing;
  failing.WriteBudget = 0;
  EXPECT_EQ(ID3v2_GetAlbumPictureStream(tag, 0, failing.Object()), 0);
}

}  // namespace
