// Prints the text of one frame of a file's ID3v2 tag as TagLib reads it,
// in hexadecimal ISO-8859-1 bytes, so that a check can compare it with what
// was saved.
//
//   sondral_taglib_text FILE FRAME_ID
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE FRAME_ID\n", argv[0]);
    return 2;
  }
  TagLib::MPEG::File file(argv[1], false);
  TagLib::ID3v2::Tag *tag = file.isValid() ? file.ID3v2Tag(false) : nullptr;
  if (!tag) {
    std::fprintf(stderr, "%s: TagLib finds no ID3v2 tag\n", argv[1]);
    return 1;
  }
  const TagLib::ID3v2::FrameList frames = tag->frameListMap()[argv[2]];
  if (frames.isEmpty()) {
    std::fprintf(stderr, "%s: TagLib finds no %s frame\n", argv[1], argv[2]);
    return 1;
  }
  const TagLib::ByteVector text = frames.front()->toString().data(TagLib::String::Latin1);
  for (char c : text) std::printf("%02x", static_cast<unsigned char>(c));
  std::printf("\n");
  return 0;
}
