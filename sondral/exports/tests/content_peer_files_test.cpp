// Tags written by other ID3 programs (mid3v2, eyeD3, id3v2, mutagen; written
// at configure time by peer_files/make_peer_files.sh), loaded and read
// through the exports, and
// content written by this library surviving a save and a load.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content_fixture.h"
#include "memory_stream.h"
#include "testing/temp_folder.h"

#ifndef SONDRAL_PEER_FILES_DIR
#error "SONDRAL_PEER_FILES_DIR must name the folder of the peer files"
#endif

namespace {

using sondral::test::MemoryStream;

namespace fs = std::filesystem;

// Reads a whole file. A file that cannot be opened gives an empty vector.
Bytes ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class PeerFiles : public ContentTest {
 protected:

  // A copy of a peer file to work on; the originals stay as they are.
  std::string Copy(const std::string &name) {
    fs::path target = dir / name;
    // With default options copy_file throws if the target already exists, so each name can be
    // copied only once per test.
    fs::copy_file(fs::path(SONDRAL_PEER_FILES_DIR) / name, target);
    return target.string();
  }

  // files is declared before dir so that it is constructed first, since dir refers to the folder
  // it owns.
  sondral::testing::TempFolder files;
  const fs::path &dir = files.Folder();
};

TEST_F(PeerFiles, TagsOfOtherProgramsReadAsWritten) {
  const Bytes cover = ReadFile(fs::path(SONDRAL_PEER_FILES_DIR) / "cover.png");
  ASSERT_FALSE(cover.empty());
  const struct {
    const char *file;
    const char *genre;
    const char *link;
    bool picture;
  } peers[] = {
      {"mid3v2.mp3", "Rock", "http://example.org/mid3v2", true},   // 2.4, UTF-8
      {"eyed3-v2.3.mp3", "Pop", "http://example.org/eyed3", true},  // 2.3, UTF-16
      {"eyed3-v2.4.mp3", "Pop", "http://example.org/eyed3", true},  // 2.4, UTF-8
      {"id3v2.mp3", "Pop", "", false},                              // 2.3, ISO-8859-1, "(13)"
      {"mutagen-v2.3.mp3", "Rock", "", false},                      // 2.3, ISO-8859-1, "(17)" and its NUL
  };
  for (const auto &peer : peers) {
    SCOPED_TRACE(peer.file);
    std::string file = Copy(peer.file);
    // Only the bits above the low 8 of the load result are checked, and they must be 0.
    ASSERT_EQ(ID3v2_Load(tag, file.c_str()) >> 8, 0);
    // Whatever encoding each program used, the text comes back as single-byte ISO-8859-1, as the
    // \xE9, \xC4 and \xF8 escapes show.
    EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TIT2"), "Caf\xE9 Title");
    EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TPE1"), "Artist \xC4");
    EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TALB"), "Album \xF8");
    EXPECT_STREQ(ID3v2_GetCOMM(tag), "Comment text");
    EXPECT_STREQ(ID3v2_GetGenre(tag), peer.genre);
    EXPECT_STREQ(ID3v2_GetWXXX(tag), peer.link);

    std::string extracted = (dir / "cover.out").string();
    // 2 is expected where the peer stored a picture and 0 where it did not. The cover.out written
    // for earlier peers must then read as empty, so a peer without a picture must not leave the
    // previous picture in place.
    EXPECT_EQ(ID3v2_GetAlbumPicture(tag, 0, extracted.c_str()), peer.picture ? 2 : 0);
    EXPECT_EQ(ReadFile(extracted), peer.picture ? cover : Bytes());
  }
}

// Content set here must come back through a second handle after saving: a 300-byte title
// compressed before saving, "(17)" read back as Rock, a CR LF comment, a link and a picture taken
// from a file.
TEST_F(PeerFiles, ContentSurvivesSaveAndLoad) {
  std::string file = Copy("id3v2.mp3");
  std::string picture = (dir / "cover.png").string();
  fs::copy_file(fs::path(SONDRAL_PEER_FILES_DIR) / "cover.png", picture);
  const std::string longTitle(300, 'L');

  ASSERT_EQ(ID3v2_Load(tag, file.c_str()) >> 8, 0);
  ASSERT_EQ(ID3v2_SetAsciiText(tag, "TIT2", longTitle.c_str()), 1);
  ASSERT_EQ(ID3v2_SetAsciiText(tag, "TCON", "(17)"), 1);
  ASSERT_EQ(ID3v2_SetCOMM(tag, "Line one\r\nLine two", ""), 0);
  ASSERT_EQ(ID3v2_SetWXXX(tag, "http://example.org/ours"), 0);
  ASSERT_EQ(ID3v2_AddAlbumPicture(tag, picture.c_str(), 2), 1);
  int32_t title = ID3v2_CheckFrameExists(tag, "TIT2");
  ASSERT_EQ(ID3v2_CompressFrame(tag, title), 1);
  ASSERT_EQ(ID3v2_Save(tag, file.c_str()) >> 8, 0);

  SondralHandle loaded = ID3v2_Create();
  ASSERT_EQ(ID3v2_Load(loaded, file.c_str()) >> 8, 0);
  title = ID3v2_CheckFrameExists(loaded, "TIT2");
  ASSERT_GT(title, 0);
  // The title is still held compressed after loading, so the flag query gives -1 and the size
  // stays under 100 against 300 title bytes.
  EXPECT_EQ(ID3v2_FrameIsCompressed(loaded, title), -1);
  EXPECT_LT(ID3v2_GetFrameSize(loaded, title), 100);  // held compressed as loaded
  EXPECT_EQ(std::string(ID3v2_GetAsciiText(loaded, "TIT2")), longTitle);
  EXPECT_STREQ(ID3v2_GetAsciiText(loaded, "TPE1"), "Artist \xC4");
  EXPECT_STREQ(ID3v2_GetGenre(loaded), "Rock");
  EXPECT_STREQ(ID3v2_GetCOMM(loaded), "Line one\r\nLine two");
  EXPECT_STREQ(ID3v2_GetWXXX(loaded), "http://example.org/ours");
  std::string extracted = (dir / "cover.out").string();
  EXPECT_EQ(ID3v2_GetAlbumPicture(loaded, 0, extracted.c_str()), 2);
  EXPECT_EQ(ReadFile(extracted), ReadFile(picture));

  // Read once, the title is held plain but still saved compressed.
  std::string again = (dir / "again.mp3").string();
  ASSERT_EQ(ID3v2_Save(loaded, again.c_str()) >> 8, 0);
  ID3v2_Free(loaded);
  loaded = ID3v2_Create();
  ASSERT_EQ(ID3v2_Load(loaded, again.c_str()) >> 8, 0);
  title = ID3v2_CheckFrameExists(loaded, "TIT2");
  EXPECT_EQ(ID3v2_FrameIsCompressed(loaded, title), -1);
  EXPECT_LT(ID3v2_GetFrameSize(loaded, title), 100);
  EXPECT_EQ(std::string(ID3v2_GetAsciiText(loaded, "TIT2")), longTitle);
  ID3v2_Free(loaded);
}

// An ID3v2.4 tag whose frames are all encrypted (method byte 0x80 after each
// frame header), loaded from memory.
Bytes EncryptedTag() {
  // Builds a version 2.4 frame. The size counts the body plus the 0x80 method byte and is written
  // 7 bits per byte into the last two size bytes, so a body must stay under 16383 bytes. For
  // example, a 5-byte TCON body gives a size of 6, written as 0, 0, 0, 6. Two flag bytes follow,
  // then the method byte and the body.
  auto frame = [](const char *id, const Bytes &body) {
    Bytes bytes = BytesOf(id);
    uint32_t size = static_cast<uint32_t>(body.size()) + 1;
    Bytes header = {0, 0, static_cast<uint8_t>(size >> 7), static_cast<uint8_t>(size & 0x7F), 0x00, 0x04, 0x80};
    return Concat({bytes, header, body});
  };
  Bytes frames = Concat({frame("TCON", Concat({{0x00}, BytesOf("(13)")})),
                         frame("COMM", Concat({{0x00}, BytesOf("eng"), {0x00}, BytesOf("c")})),
                         frame("WXXX", Concat({{0x00, 0x00}, BytesOf("http://x")})),
                         frame("APIC", Concat({{0x00}, BytesOf("image/png"), {0x00, 0x00, 0x00, 0x89}}))});
  uint32_t size = static_cast<uint32_t>(frames.size());
  // The tag header holds ID3, version 4 revision 0, no flags, and the total size of the frames in
  // the same 7-bit form.
  Bytes header = {'I', 'D', '3', 4, 0, 0, 0, 0, static_cast<uint8_t>(size >> 7), static_cast<uint8_t>(size & 0x7F)};
  return Concat({header, frames});
}

TEST_F(PeerFiles, EncryptedFramesAreNeitherReadNorOverwritten) {
  MemoryStream stream(EncryptedTag());
  SondralStream *variable = stream.Object();
  ASSERT_EQ(ID3v2_LoadFromStream(tag, &variable, 0) >> 8, 0);
  // All four frames load and stay, yet none of them reads. The genre reads as empty rather than
  // Unknown, both setters return 9, the picture stream stays empty and a raw write returns 4. The
  // count is still 4 at the end, so nothing was replaced or added.
  ASSERT_EQ(ID3v2_FrameCount(tag), 4);
  EXPECT_STREQ(ID3v2_GetAsciiText(tag, "TCON"), "");
  EXPECT_STREQ(ID3v2_GetGenre(tag), "");  // not "Unknown": the frame is there
  EXPECT_STREQ(ID3v2_GetCOMM(tag), "");
  EXPECT_EQ(ID3v2_SetCOMM(tag, "new", ""), 9);
  EXPECT_STREQ(ID3v2_GetWXXX(tag), "");
  EXPECT_EQ(ID3v2_SetWXXX(tag, "http://y"), 9);
  MemoryStream picture;
  EXPECT_EQ(ID3v2_GetAlbumPictureStream(tag, 0, picture.Object()), 0);
  EXPECT_TRUE(picture.Bytes.empty());
  EXPECT_EQ(ID3v2_SetFrameDataP(tag, 1, "x", 1), 4);
  EXPECT_EQ(ID3v2_FrameCount(tag), 4);
}

}  // namespace
