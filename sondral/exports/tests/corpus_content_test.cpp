// Every value the corpus generator wrote (EXPECTED.tsv beside the files: the
// file, the field, the ISO-8859-1 bytes in hex) read back through the exports:
// texts in every encoding of both versions, comments, links and pictures
// behind unsynchronisation, compression and extended headers, and ID3v1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "memory_stream.h"
#include "sondral.h"

#ifndef SONDRAL_CORPUS_DIR
#error "SONDRAL_CORPUS_DIR must name the generated corpus"
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Turns each pair of hex digits into a byte. The i + 1 bound drops an odd last digit.
Bytes FromHex(const std::string &hex) {
  Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string Text(const Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }

// file -> field -> value
std::map<std::string, std::map<std::string, Bytes>> ReadExpected() {
  std::map<std::string, std::map<std::string, Bytes>> expected;
  std::ifstream in(fs::path(SONDRAL_CORPUS_DIR) / "EXPECTED.tsv");
  std::string line;
  while (std::getline(in, line)) {
    // Each line is file, tab, field, tab, hex. A line with fewer than two tabs is skipped, and a
    // repeated file and field keeps the last value. A missing file gives an empty map, which the
    // size check in the test reports.
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    expected[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = FromHex(line.substr(b + 1));
  }
  return expected;
}

std::string V2Field(SondralHandle tag, const std::string &field) {
  if (field == "COMM") return ID3v2_GetCOMM(tag);
  if (field == "WXXX") return ID3v2_GetWXXX(tag);
  // APIC is compared as the bytes of the first picture, written into a memory stream. Any field
  // not named here is looked up as a text frame id.
  if (field == "APIC") {
    sondral::test::MemoryStream picture;
    ID3v2_GetAlbumPictureStream(tag, 0, picture.Object());
    return Text(picture.Bytes);
  }
  return ID3v2_GetAsciiText(tag, field.c_str());
}

std::string V1Field(SondralHandle tag, const std::string &field) {
  if (field == "V1TITLE") return ID3v1_GetTitle(tag);
  if (field == "V1ARTIST") return ID3v1_GetArtist(tag);
  if (field == "V1ALBUM") return ID3v1_GetAlbum(tag);
  if (field == "V1YEAR") return ID3v1_GetYear(tag);
  if (field == "V1COMMENT") return ID3v1_GetComment(tag);
  // Track and genre are numbers and are compared as decimal text.
  if (field == "V1TRACK") return std::to_string(ID3v1_GetTrack(tag));
  if (field == "V1GENRE") return std::to_string(ID3v1_GetGenre(tag));
  ADD_FAILURE() << "unknown field " << field;
  return {};
}

TEST(GeneratedCorpus, EveryWrittenValueReadsBack) {
  const auto expected = ReadExpected();
  ASSERT_GT(expected.size(), 20u) << "EXPECTED.tsv missing or short in " << SONDRAL_CORPUS_DIR;
  size_t checked = 0;
  for (const auto &[file, fields] : expected) {
    SCOPED_TRACE(file);
    const std::string path = (fs::path(SONDRAL_CORPUS_DIR) / file).string();
    SondralHandle v2 = ID3v2_Create();
    SondralHandle v1 = ID3v1_Create();
    // Fields come sorted, so the file is taken to have an ID3v2 tag when its first field name does
    // not start with V1.
    const bool hasV2 = fields.begin()->first.rfind("V1", 0) != 0;
    if (hasV2) {
      // Only the high byte must be 0, so results below 0x0100 pass.
      EXPECT_EQ(ID3v2_Load(v2, path.c_str()) >> 8, 0);
    }
    // ID3v1 is loaded only when V1TITLE is expected.
    const bool hasV1 = fields.count("V1TITLE") > 0;
    if (hasV1) {
      EXPECT_EQ(ID3v1_Load(v1, path.c_str()), 1);
    }
    for (const auto &[field, value] : fields) {
      const std::string read = field.rfind("V1", 0) == 0 ? V1Field(v1, field) : V2Field(v2, field);
      EXPECT_EQ(read, Text(value)) << field;
      ++checked;
    }
    ID3v1_Free(v1);
    ID3v2_Free(v2);
  }
  std::printf("%zu values of %zu generated files read back\n", checked, expected.size());
}

}  // namespace
