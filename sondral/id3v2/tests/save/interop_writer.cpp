// Saves 2.3 and 2.4 tags of the kinds other programs must read (plain text
// frames, a compressed frame, an unsynchronised tag, a CRC-32 in the extended
// header, a tag grown past its padding) into a folder, with cases.json saying
// what each file holds, for mutagen_check.py to read back.
//
//   sondral_save_interop_writer FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "id3v2/id3v2_save_layout.h"
#include "id3v2/id3v2_tag.h"

namespace {

using sondral::Tid3v2tag;

struct Text {
  const char *id;
  std::string latin1;
  uint8_t format;
};

struct Case {
  std::string name;
  uint8_t major;
  std::vector<Text> texts;
  bool crc;
  size_t extraFrameBytes;  // a PRIV frame of this size, 0 for none
};

std::string JsonString(const std::string &latin1) {
  std::string out = "\"";
  for (unsigned char c : latin1) {
    char escaped[8];
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  using namespace sondral;
  const std::string awkward = "a\xFF\xE0z \xFF\xFF end";  // needs unsynchronisation
  const std::vector<Case> cases = {
      {"v23-text", 3, {{"TIT2", "Title", 0}, {"TPE1", "Artist", 0}, {"TALB", "Album \xE9t\xE9", 0}}, false, 0},
      {"v24-text", 4, {{"TIT2", "Title", 0}, {"TPE1", "Artist", 0}, {"TALB", "Album \xE9t\xE9", 0}}, false, 0},
      {"v23-compressed", 3, {{"TIT2", std::string(400, 'c'), FrameFormat::Compression}, {"TPE1", "Plain", 0}}, false, 0},
      {"v24-compressed", 4, {{"TIT2", std::string(400, 'c'), FrameFormat::Compression}, {"TPE1", "Plain", 0}}, false, 0},
      {"v23-unsync", 3, {{"TIT2", awkward, FrameFormat::Unsynchronisation}, {"TPE1", "\xFF\xFF\xFF", 0}}, false, 0},
      {"v24-unsync", 4, {{"TIT2", awkward, FrameFormat::Unsynchronisation}, {"TPE1", "\xFF\xFF\xFF!", 0}}, false, 0},
      // Frame data ending in 0xFF, written with a closing 0x00.
      {"v24-unsync-final-ff", 4,
       {{"TIT2", "Ends in \xFF", FrameFormat::Unsynchronisation}, {"TPE1", "\xFF\xFF\xFF", 0}}, false, 0},
      {"v23-crc", 3, {{"TIT2", "Checked", 0}, {"TPE1", "Artist", 0}}, true, 0},
      {"v24-crc", 4, {{"TIT2", "Checked", 0}, {"TPE1", "Artist", 0}}, true, 0},
      {"v23-grown", 3, {{"TIT2", "Grown", 0}}, false, 20000},
  };
  const size_t audioSize = 9000;
  std::string json = "[\n";
  for (const Case &c : cases) {
    const std::filesystem::path path = folder / (c.name + ".mp3");
    {
      std::ofstream audio(path, std::ios::binary | std::ios::trunc);
      for (size_t i = 0; i < audioSize; ++i) audio.put(static_cast<char>(i * 13 ^ (i >> 8)));
    }
    Tid3v2tag tag;
    tag.MajorVersion = c.major;
    if (c.crc) tag.ExtendedFlags = ExtendedFlag::CRC;
    for (const Text &t : c.texts) {
      TFrameRecord &frame = tag.Frames.At(tag.AddFrame(t.id));
      frame.Data = {0};
      frame.Data.insert(frame.Data.end(), t.latin1.begin(), t.latin1.end());
      frame.WriteFlags.Format = t.format;
    }
    uint16_t result = tag.SaveTag(path.string(), 255, 255, -1);
    if (result == 0 && c.extraFrameBytes > 0) {
      // Saved a second time with a frame far larger than the padding.
      tag.Frames.At(tag.AddFrame("PRIV")).Data.assign(c.extraFrameBytes, 0x41);
      result = tag.SaveTag("=", 255, 255, -1);
    }
    if (result != 0) {
      std::fprintf(stderr, "%s: save returned 0x%04X\n", c.name.c_str(), result);
      return 1;
    }
    json += "  {\"file\": " + JsonString(path.string()) + ", \"version\": " + std::to_string(c.major) +
            ", \"crc\": " + (c.crc ? "true" : "false") + ", \"audio_offset\": " + std::to_string(tag.TagSize) +
            ", \"audio_size\": " + std::to_string(audioSize) + ", \"texts\": {";
    for (size_t i = 0; i < c.texts.size(); ++i)
      json += (i ? ", " : "") + std::string("\"") + c.texts[i].id + "\": " + JsonString(c.texts[i].latin1);
    json += std::string("}}") + (&c == &cases.back() ? "\n" : ",\n");
  }
  json += "]\n";
  std::ofstream(folder / "cases.json") << json;
  std::printf("wrote %zu files into %s\n", cases.size(), folder.c_str());
  return 0;
}
