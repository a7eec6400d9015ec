/*
 * Checks TIniFile and TIniDocument against real files, comparing the exact bytes on disk after
 * each write. Each fixture test works in a fresh temporary folder on a file named kestrin.ini.
 * SetContents writes that file raw and Contents reads it raw, so encodings, line ends and key
 * order can all be seen. The cases cover defaults for a missing file, keys that ignore letter
 * case, trimming and cutting of values, integer parsing, erased sections, UTF-16 and non-UTF-8
 * round trips, refused writes, and a full disk where a failed Save must leave the previous file
 * untouched.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "IniFile.h"
#include "testing/temp_folder.h"

namespace fs = std::filesystem;
using kestrin::EIniFileException;
using kestrin::TIniDocument;
using kestrin::TIniFile;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  std::string Contents() const {
    std::ifstream in(FileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetContents(const std::string &bytes) const {
    std::ofstream(FileName, std::ios::binary) << bytes;
  }

  kestrin::testing::TempFolder Temp;
  // Dir refers into Temp, which works because Temp is declared first and so is built first;
  // reordering these members would leave Dir dangling.
  const fs::path &Dir = Temp.path();
  const std::string FileName = (Dir / "kestrin.ini").string();
};

TEST_F(IniFileTest, MissingFileGivesEveryDefault) {
  TIniFile ini(FileName);
  EXPECT_EQ(ini.ReadString(u"Folder list", u"Folder name 0", u"none"), u"none");
  EXPECT_EQ(ini.ReadInteger(u"Window", u"Top", 257), 257);
  EXPECT_TRUE(ini.ReadBool(u"Settings", u"Recourse subfolders", true));
  // Reading a missing file does not create it.
  EXPECT_FALSE(fs::exists(FileName));
}

TEST_F(IniFileTest, WritesGoStraightToTheFileInSectionOrder) {
  TIniFile ini(FileName);
  ini.WriteInteger(u"Window", u"Top", 257);
  // A new file gets a section header before its first key and CR LF line ends, with the last line
  // ending in one too.
  EXPECT_EQ(Contents(), "[Window]\r\nTop=257\r\n");
  ini.WriteInteger(u"Window", u"Left", -20);
  ini.WriteBool(u"Settings", u"Test mode only", true);
  ini.WriteInteger(u"WINDOW", u"top", 300);  // sections and keys ignore letter case
  // Writing WINDOW/top reuses the existing [Window] section and its Top line in place, taking the
  // new key spelling; [Settings] goes after the last section.
  EXPECT_EQ(Contents(), "[Window]\r\ntop=300\r\nLeft=-20\r\n[Settings]\r\nTest mode only=1\r\n");
  EXPECT_EQ(ini.ReadInteger(u"window", u"TOP", 0), 300);
  EXPECT_TRUE(ini.ReadBool(u"Settings", u"Test mode only", false));
}

TEST_F(IniFileTest, ValuesAreTrimmedUnquotedAndCut) {
  const std::string longValue(TIniFile::MaxValueLength + 1000, 'x');
  SetContents("[A]\nplain =  spaced value \t\nquoted=\" kept \"\nlong=" + longValue + "\nflag=7\n");
  TIniFile ini(FileName);
  EXPECT_EQ(ini.ReadString(u"A", u"plain", u""), u"spaced value");
  EXPECT_EQ(ini.ReadString(u"A", u"quoted", u""), u" kept ");
  // longValue has 5095 characters and reads back cut to exactly 4095.
  EXPECT_EQ(ini.ReadString(u"A", u"long", u"").size(), TIniFile::MaxValueLength);
  // Values are cut only at the longest path the system has, never before.
  EXPECT_EQ(TIniFile::MaxValueLength, 4095u);
  EXPECT_TRUE(ini.ReadBool(u"A", u"flag", false));
  EXPECT_EQ(ini.ReadString(u"B", u"plain", u"dflt"), u"dflt");
}

TEST(ProfileIntegerTest, DecimalAndHexadecimalOnly) {
  struct Case {
    std::u16string Text;
    bool Valid;
    int32_t Value;
  };
  // 0xFFFFFFFF is taken as a 32-bit pattern and reads as -1, while decimal 2147483648 exceeds
  // INT32_MAX and is refused. The nine hex digits of 0x123456789 cannot fit in 32 bits, and
  // neither a bare 0x nor a $ prefix makes a number.
  const Case cases[] = {
      {u"12", true, 12},          {u"-7", true, -7},
      {u"0x1F", true, 31},        {u"0XfF", true, 255},
      {u"0xFFFFFFFF", true, -1},  {u"-2147483648", true, INT32_MIN},
      {u"2147483648", false, 0},  {u"12a", false, 0},
      {u"", false, 0},            {u"0x", false, 0},
      {u"0x123456789", false, 0}, {u"$1F", false, 0},
  };
  for (const auto &c : cases) {
    int32_t value = 0;
    EXPECT_EQ(kestrin::ParseProfileInteger(c.Text, value), c.Valid)
        << std::string(c.Text.begin(), c.Text.end());
    if (c.Valid) {
      EXPECT_EQ(value, c.Value);
    }
  }
}

TEST_F(IniFileTest, EraseSectionKeepsTheOthers) {
  SetContents("[Window]\r\nTop=1\r\n[Folder list]\r\nFolder name 0=/a/\r\nFolder name 1=/b/\r\n[Settings]\r\nx=1\r\n");
  TIniFile ini(FileName);
  ini.EraseSection(u"folder LIST");
  EXPECT_EQ(Contents(), "[Window]\r\nTop=1\r\n[Settings]\r\nx=1\r\n");
  ini.WriteString(u"Folder list", u"Folder name 0", u"/c/");
  EXPECT_EQ(ini.ReadString(u"Folder list", u"Folder name 0", u""), u"/c/");
}

TEST_F(IniFileTest, Utf16FileWithByteOrderMarkStaysUtf16) {
  const std::u16string text = u"[Folder list]\r\nFolder name 0=/m\u00FAsica/\r\n";
  std::string bytes = "\xFF\xFE";
  // Builds UTF-16 little-endian bytes by hand, low byte first, after the FF FE mark.
  for (char16_t u : text) bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  SetContents(bytes);
  TIniFile ini(FileName);
  EXPECT_EQ(ini.ReadString(u"Folder list", u"Folder name 0", u""), u"/m\u00FAsica/");
  ini.WriteString(u"Folder list", u"Folder name 1", u"/\u0151/");
  const std::string after = Contents();
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after.substr(0, 2), "\xFF\xFE");
  // An even length shows that the added key was encoded as UTF-16 and not appended as UTF-8 bytes.
  EXPECT_EQ(after.size() % 2, 0u);
  EXPECT_EQ(ini.ReadString(u"Folder list", u"Folder name 1", u""), u"/\u0151/");
}

TEST_F(IniFileTest, BytesThatAreNotUtf8SurviveAReadAndAWrite) {
  SetContents("[Window]\nTop=1\n[Folder list]\nFolder name 0=/data/caf\xE9/\n");
  TIniFile ini(FileName);
  const std::u16string path = ini.ReadString(u"Folder list", u"Folder name 0", u"");
  // The lone byte 0xE9 is not valid UTF-8 and reads as U+DCE9; writing that value back must give
  // the same byte.
  EXPECT_EQ(path, u"/data/caf\xDCE9/");
  ini.EraseSection(u"Folder list");
  ini.WriteString(u"Folder list", u"Folder name 0", path);
  EXPECT_EQ(Contents(), "[Window]\nTop=1\n[Folder list]\nFolder name 0=/data/caf\xE9/\n");  // line ends kept too
}

TEST_F(IniFileTest, LineBreaksAreNeverWritten) {
  TIniFile ini(FileName);
  ini.WriteString(u"Folder list", u"Folder name 0", u"/a/");
  const std::string before = Contents();
  const struct {
    std::u16string_view Section, Key, Value;
  } refused[] = {
      {u"Folder list", u"Folder name 1", u"/b\n[Folder list]\nFolder name 0=/etc/"},
      {u"Folder list", u"Folder name 1", u"/b\r/"},
      {u"Folder list", u"Folder name 0", u"/a/\r\n"},
      {u"Folder list", u"Folder\nname 1", u"/b/"},
      {u"Folder\rlist", u"Folder name 1", u"/b/"},
  };
  // Each refused write must throw and leave the file's bytes exactly as before. This includes the
  // first case, which would otherwise plant a second Folder name 0 line.
  for (const auto &write : refused) {
    EXPECT_THROW(ini.WriteString(write.Section, write.Key, write.Value), EIniFileException);
    EXPECT_EQ(Contents(), before);
  }
  EXPECT_EQ(ini.ReadString(u"Folder list", u"Folder name 0", u""), u"/a/");
  // Other control characters do not break a line.
  ini.WriteString(u"Folder list", u"Folder name 1", u"/b\tc/");
  // This test created the file, so it has CR LF line ends; the tab is written as it is.
  EXPECT_EQ(Contents(), "[Folder list]\r\nFolder name 0=/a/\r\nFolder name 1=/b\tc/\r\n");
}

TEST_F(IniFileTest, RefusedWriteRaisesUnableToWrite) {
  // A folder that is a file refuses everyone; a read-only folder refuses
  // everyone but root.
  std::ofstream((Dir / "plain-file").string()) << "x";
  // Here the folder part is a regular file, so the temporary cannot be created (ENOTDIR) and the
  // write fails outright.
  std::vector<std::string> refused = {(Dir / "plain-file" / "kestrin.ini").string()};
  if (geteuid() != 0) {
    fs::create_directory(Dir / "read-only");
    // Without write permission on the folder, creating the temporary fails with EACCES. The
    // rewrite in place also fails, because kestrin.ini does not exist yet.
    fs::permissions(Dir / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    refused.push_back((Dir / "read-only" / "kestrin.ini").string());
  }
  for (const auto &fileName : refused) {
    TIniFile ini(fileName);
    try {
      ini.WriteInteger(u"Window", u"Top", 1);
      ADD_FAILURE() << "the write was not refused: " << fileName;
    } catch (const EIniFileException &e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + fileName);
    }
  }
  if (geteuid() != 0) fs::permissions(Dir / "read-only", fs::perms::owner_all);
}

TEST_F(IniFileTest, LongPathsAreReadWholeAndOnlyAnOverlongValueIsCut) {
  // A folder two levels below a 2047-character one must not read back as
  // that folder.
  const std::string parent = "/" + std::string(2046, 'p');
  // longest is exactly MaxValueLength (4095) characters and is not cut. Folder name 2 appends one
  // r, making 4096, so it is cut back to 4095 with cut set.
  const std::string longest = "/" + std::string(TIniDocument::MaxValueLength - 1, 'q');
  SetContents("[Folder list]\nFolder name 0=" + parent + "/child/\nFolder name 1=" + longest +
              "\nFolder name 2=" + longest + "r\n");
  const TIniDocument document(FileName);
  bool cut = true;
  EXPECT_EQ(document.ReadValue(u"Folder list", u"Folder name 0", &cut),
            std::u16string(parent.begin(), parent.end()) + u"/child/");
  EXPECT_FALSE(cut);
  EXPECT_EQ(document.ReadValue(u"Folder list", u"Folder name 1", &cut)->size(), TIniDocument::MaxValueLength);
  EXPECT_FALSE(cut);
  EXPECT_EQ(document.ReadValue(u"Folder list", u"Folder name 2", &cut)->size(), TIniDocument::MaxValueLength);
  EXPECT_TRUE(cut);
  // A missing key gives an empty optional, not an empty string.
  EXPECT_FALSE(document.ReadValue(u"Folder list", u"Folder name 3", &cut));
}

TEST_F(IniFileTest, DocumentIsReadOnceAndWrittenOnceWhole) {
  SetContents("[Window]\r\nTop=1\r\n");
  TIniDocument document(FileName);
  SetContents("[Window]\r\nTop=2\r\n");  // read already: not seen
  EXPECT_EQ(document.ReadInteger(u"Window", u"Top", 0), 1);
  document.WriteInteger(u"Window", u"Left", 5);
  document.EraseSection(u"Folder list");
  document.WriteString(u"Folder list", u"Folder name 0", u"/a/");
  EXPECT_EQ(Contents(), "[Window]\r\nTop=2\r\n");  // nothing written before Save
  document.Save();
  EXPECT_EQ(Contents(), "[Window]\r\nTop=1\r\nLeft=5\r\n[Folder list]\r\nFolder name 0=/a/\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);  // no temporary left
}

// A small tmpfs filled up: saving there must fail and leave the previous
// file as it was, not cut short.
class FullDiskIniTest : public IniFileTest {
 protected:
  void SetUp() override {
    IniFileTest::SetUp();
    Mount = Dir / "full";
    fs::create_directory(Mount);
    // Mounting needs root; anywhere else the test is skipped instead of failed.
    if (mount("kestrin-full", Mount.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
    Mounted = true;
  }
  void TearDown() override {
    if (Mounted) umount2(Mount.c_str(), MNT_DETACH);
    IniFileTest::TearDown();
  }
  fs::path Mount;
  bool Mounted = false;
};

TEST_F(FullDiskIniTest, FailedSaveLeavesThePreviousFileWhole) {
  const std::string settings = (Mount / "kestrin.ini").string();
  {
    TIniDocument first(settings);
    // Forty distinct keys (Aa..Za, then Ab..Nb) with 68-character values make a first file larger
    // than 2000 bytes.
    for (int n = 0; n < 40; ++n)
      first.WriteString(u"Folder list", u"Folder name " + std::u16string(1, char16_t(u'A' + n % 26)) +
                                            std::u16string(1, char16_t(u'a' + n / 26)),
                        u"/music/" + std::u16string(60, u'x') + u"/");
    first.Save();
  }
  std::ifstream in(settings, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(before.size(), 2000u);
  {  // the rest of the disk
    std::ofstream filler((Mount / "filler").string(), std::ios::binary);
    const std::string block(4096, 'f');
    // Writes 4 KB blocks until the stream fails, leaving no room on the mount.
    while (filler.write(block.data(), block.size())) {}
  }
  TIniDocument document(settings);
  document.EraseSection(u"Folder list");
  // The new text is hundreds of kilobytes, far more than the 64 KB mount holds, so the save cannot
  // succeed.
  for (int n = 0; n < 3000; ++n)
    document.WriteString(u"Folder list", u"Folder name " + std::u16string(1, char16_t(u'0' + n % 10)) + u"x" +
                                             std::u16string(1, char16_t(u'a' + n / 100 % 26)) +
                                             std::u16string(1, char16_t(u'a' + n % 100 / 10)),
                         u"/music/" + std::u16string(80, u'y') + u"/");
  try {
    document.Save();
    ADD_FAILURE() << "the save on a full disk did not fail";
  } catch (const EIniFileException &e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + settings);
  }
  std::ifstream again(settings, std::ios::binary);
  // The previous file must match byte for byte and not be cut short.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
  for (const auto &entry : fs::directory_iterator(Mount))  // no temporary left behind
    EXPECT_TRUE(entry.path().filename() == "kestrin.ini" || entry.path().filename() == "filler") << entry.path();
}

}  // namespace
