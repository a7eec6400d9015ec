#include "tag_actions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "SondralDefs.h"
#include "output_file.h"
#include "text_convert.h"

namespace sondral_tag {
namespace {

namespace sd = SondralDefs;

std::string Hex(int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
  return text;
}

std::string Show(const char *text) {
  return Latin1ToOutput(text ? text : "");
}

bool FileExists(const std::string &file, std::ostream &err) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (std::filesystem::is_regular_file(status)) return true;
  if (std::filesystem::is_directory(status))
    err << "sondral-tag: " << file << ": is a folder, not a file\n";
  else if (std::filesystem::exists(status))
    err << "sondral-tag: " << file << ": not a regular file\n";
  else
    err << "sondral-tag: " << file << ": no such file\n";
  return false;
}

// Owns a tag handle of either family.
class Tag {
 public:
  explicit Tag(bool v2) : v2_(v2), handle_(v2 ? sd::ID3v2_Create() : sd::ID3v1_Create()) {}
  ~Tag() { v2_ ? sd::ID3v2_Free(handle_) : sd::ID3v1_Free(handle_); }
  Tag(const Tag &) = delete;
  Tag &operator=(const Tag &) = delete;
  SondralHandle get() const { return handle_; }

 private:
  bool v2_;
  SondralHandle handle_;
};

// True when the file simply has no ID3v2 tag (an empty file included).
bool NoId3v2Tag(int32_t result) { return result == SONDRAL_NO_TAG || result == SONDRAL_START_BEYOND_END; }

// The load result of an ID3v2 tag is usable when its error byte is 0
// (warnings only) or when the file has no tag.
bool Id3v2Readable(int32_t result) {
  return SONDRAL_ERROR_OF(result) == SONDRAL_OK || NoId3v2Tag(result);
}

// Load results of a tag that the library will not touch, yet whose header
// is sound enough to say how many bytes it takes: another version (2.2),
// a refused revision, or a damaged body.
bool UnloadableTagWithHeader(int32_t result) {
  for (int32_t code : {SONDRAL_BAD_VERSION, SONDRAL_BAD_REVISION, SONDRAL_TAG_BEYOND_END, SONDRAL_BAD_FRAME_ID,
                       SONDRAL_INCONSISTENT_BODY})
    if (result == code) return true;
  return false;
}

// Removes the ID3v2 tag at the start of a file that the library cannot
// load, by its header alone: exactly the bytes it declares (a 2.4 footer
// included) are cut, and only when they lie inside the file. What follows
// moves forward in place.
bool RemoveTagByHeader(const std::string &file, std::ostream &err) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file, error);
  std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
  unsigned char header[10];
  if (error || !stream || !stream.read(reinterpret_cast<char *>(header), sizeof header)) {
    err << "sondral-tag: " << file << ": cannot read the ID3v2 header\n";
    return false;
  }
  const bool valid = std::memcmp(header, "ID3", 3) == 0 && header[3] != 0xFF && header[4] != 0xFF &&
                     (header[6] | header[7] | header[8] | header[9]) < 0x80;
  if (!valid) {
    err << "sondral-tag: " << file << ": no ID3v2 header to remove\n";
    return false;
  }
  uintmax_t tagBytes = 10 + ((uintmax_t{header[6]} << 21) | (uintmax_t{header[7]} << 14) |
                             (uintmax_t{header[8]} << 7) | header[9]);
  if (header[3] == 4 && (header[5] & 0x10)) tagBytes += 10;  // the footer
  if (tagBytes > size) {
    err << "sondral-tag: " << file << ": the ID3v2 tag declares " << tagBytes << " bytes, more than the file's "
        << size << "; nothing is removed\n";
    return false;
  }
  std::vector<char> piece(1 << 16);
  for (uintmax_t from = tagBytes; from < size;) {
    const std::streamsize n = static_cast<std::streamsize>(std::min<uintmax_t>(piece.size(), size - from));
    stream.seekg(static_cast<std::streamoff>(from));
    if (!stream.read(piece.data(), n)) break;
    stream.seekp(static_cast<std::streamoff>(from - tagBytes));
    if (!stream.write(piece.data(), n)) break;
    from += static_cast<uintmax_t>(n);
  }
  const bool moved = static_cast<bool>(stream.flush());
  stream.close();
  if (moved) std::filesystem::resize_file(file, size - tagBytes, error);
  if (!moved || error) {
    err << "sondral-tag: " << file << ": cannot remove the ID3v2 tag (a write failed)\n";
    return false;
  }
  return true;
}

// True when ID3v1_Load found a tag: it reports false also for a tag whose
// genre byte names no genre, yet loads every field then.
bool Id3v1Found(SondralHandle tag, SondralBool loaded) {
  int32_t genre = sd::ID3v1_GetGenre(tag);
  return loaded || (genre >= 148 && genre <= 254);
}

// Shows the text of the first frame with this ID, which is the frame being
// listed (see PrintId3v2). Comments and links are chosen by their
// description, not by their place, so only the first of each is shown.
void PrintFrameText(SondralHandle tag, const std::string &id, bool firstOfItsId, std::ostream &out) {
  const char *text = nullptr;
  if (id == "TCON") {
    text = sd::ID3v2_GetGenre(tag);
  } else if (id[0] == 'T' && id != "TXXX") {
    text = sd::ID3v2_GetAsciiText(tag, id.c_str());
  } else if (id == "COMM" || id == "WXXX") {
    if (!firstOfItsId) {
      out << "  (not shown)";
      return;
    }
    text = id == "COMM" ? sd::ID3v2_GetCOMM(tag) : sd::ID3v2_GetWXXX(tag);
  }
  if (text) out << "  " << Show(text);
}

bool PrintId3v2(const std::string &file, std::ostream &out) {
  Tag tag(true);
  int32_t result = sd::ID3v2_Load(tag.get(), file.c_str());
  if (NoId3v2Tag(result)) {
    out << "  no ID3v2 tag\n";
    return true;
  }
  if (!Id3v2Readable(result)) {
    out << "  ID3v2 tag cannot be read (" << Hex(result) << ")\n";
    return false;
  }
  int32_t count = sd::ID3v2_FrameCount(tag.get());
  out << "  ID3v2." << sd::ID3v2_TagMajorVer(tag.get()) << "." << sd::ID3v2_TagMinorVer(tag.get())
      << ", " << sd::ID3v2_TagSize(tag.get()) << " bytes, " << count
      << (count == 1 ? " frame\n" : " frames\n");
  // The library reads text by frame ID, from the first frame of that ID.
  // Each frame is dropped from this handle (never saved) once listed, so
  // the frame being listed is always frame 1 and the first of its ID, and
  // a second TPE1 shows its own text rather than none.
  std::set<std::string> idsSeen;
  for (int32_t listed = 0; listed < count; ++listed) {
    const char *idText = sd::ID3v2_GetFrameID(tag.get(), 1);
    std::string id = idText ? idText : "";
    // A space always parts the ID from the size, however long the size.
    char size[16];
    std::snprintf(size, sizeof size, " %8d", sd::ID3v2_GetFrameSize(tag.get(), 1));
    out << "    " << Show(id.c_str()) << size;
    if (id.size() == 4) PrintFrameText(tag.get(), id, idsSeen.insert(id).second, out);
    out << "\n";
    if (!sd::ID3v2_DeleteFrame(tag.get(), 1)) {
      out << "  the remaining frames cannot be listed\n";
      return false;
    }
  }
  return true;
}

void PrintId3v1(const std::string &file, std::ostream &out) {
  Tag tag(false);
  if (!Id3v1Found(tag.get(), sd::ID3v1_Load(tag.get(), file.c_str()))) {
    out << "  no ID3v1 tag\n";
    return;
  }
  SondralHandle h = tag.get();
  out << (sd::ID3v1_Rev1(h) ? "  ID3v1.1\n" : "  ID3v1\n");
  out << "    Title:   " << Show(sd::ID3v1_GetTitle(h)) << "\n";
  out << "    Artist:  " << Show(sd::ID3v1_GetArtist(h)) << "\n";
  out << "    Album:   " << Show(sd::ID3v1_GetAlbum(h)) << "\n";
  out << "    Year:    " << Show(sd::ID3v1_GetYear(h)) << "\n";
  out << "    Comment: " << Show(sd::ID3v1_GetComment(h)) << "\n";
  if (sd::ID3v1_Rev1(h)) out << "    Track:   " << sd::ID3v1_GetTrack(h) << "\n";
  int32_t genre = sd::ID3v1_GetGenre(h);
  out << "    Genre:   " << genre;
  if (genre != 255) out << " " << Show(sd::ID3v1_GenreByte2Text(sd::ID3v1_GenreDataToList(genre)));
  out << "\n";
}

// The genre byte of a genre-list name (any case) or of a number 0..255;
// -1 when the text is neither.
int32_t GenreByte(const std::string &text) {
  for (int32_t position = 1; position <= 148; ++position) {
    const char *name = sd::ID3v1_GenreByte2Text(position);
    if (name && text.size() == std::strlen(name) &&
        std::equal(text.begin(), text.end(), name, [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return sd::ID3v1_GenreListToData(position);
  }
  if (!text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789") == std::string::npos) {
    int32_t value = std::stoi(text);
    if (value <= 255) return value;
  }
  return -1;
}


// MIME type of an image by its first bytes; null for a format the tag
// cannot name.
const char *ImageMime(const std::vector<unsigned char> &image) {
  auto starts = [&](const char *magic, size_t n) {
    return image.size() >= n && std::memcmp(image.data(), magic, n) == 0;
  };
  if (starts("\xFF\xD8\xFF", 3)) return "image/jpeg";
  if (starts("\x89PNG\r\n\x1A\n", 8)) return "image/png";
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "image/gif";
  if (starts("BM", 2)) return "image/bmp";
  return nullptr;
}

bool ReadWholeFile(const std::string &name, std::vector<unsigned char> &bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Appends an APIC frame holding the image as the front cover (picture
// type 3) with an empty description.
bool AddFrontCover(SondralHandle tag, const std::string &imageFile, std::ostream &err) {
  std::vector<unsigned char> image;
  if (!ReadWholeFile(imageFile, image) || image.empty()) {
    err << "sondral-tag: " << imageFile << ": cannot read the picture\n";
    return false;
  }
  const char *mime = ImageMime(image);
  if (!mime) {
    err << "sondral-tag: " << imageFile << ": not a JPEG, PNG, GIF or BMP image\n";
    return false;
  }
  std::vector<unsigned char> data;
  data.push_back(0x00);  // ISO-8859-1
  data.insert(data.end(), mime, mime + std::strlen(mime) + 1);
  data.push_back(0x03);  // front cover
  data.push_back(0x00);  // empty description
  data.insert(data.end(), image.begin(), image.end());
  int32_t index = sd::ID3v2_CreateFrame(tag, "APIC");
  int32_t result = index ? sd::ID3v2_SetFrameDataP(tag, index, data.data(), static_cast<int32_t>(data.size())) : -1;
  if (result != 0) {
    if (index) sd::ID3v2_DeleteFrame(tag, index);
    err << "sondral-tag: cannot add the picture (" << result << ")\n";
    return false;
  }
  return true;
}

bool SetId3v2Text(SondralHandle tag, const char *id, const std::string &text, std::ostream &err) {
  // An empty text deletes the frame, which the library reports as false.
  if (sd::ID3v2_SetAsciiText(tag, id, text.c_str()) || text.empty()) return true;
  err << "sondral-tag: cannot set the ID3v2 frame " << id << "\n";
  return false;
}

bool ChangeId3v2(const std::string &file, const TagRequest &request, int32_t genre,
                 std::ostream &err) {
  Tag tag(true);
  SondralHandle h = tag.get();
  int32_t loaded = sd::ID3v2_Load(h, file.c_str());
  if (request.removeV2 && UnloadableTagWithHeader(loaded)) return RemoveTagByHeader(file, err);
  if (!Id3v2Readable(loaded)) {
    err << "sondral-tag: " << file << ": the ID3v2 tag cannot be read (" << Hex(loaded)
        << "); the file is left alone\n";
    return false;
  }
  if (request.removeV2) {
    if (NoId3v2Tag(loaded)) return true;
    int32_t result = sd::ID3v2_Kill(h);
    if (result == 0) return true;
    err << "sondral-tag: " << file << ": cannot remove the ID3v2 tag (" << result << ")\n";
    return false;
  }
  bool setFields = request.SetsFields() && !request.onlyV1;
  if (!setFields && !request.addPicture) return true;

  bool ok = true;
  // The value of a field to set in this tag, or null.
  auto field = [&](const std::optional<std::string> &value) {
    return setFields && value ? &*value : nullptr;
  };
  // A new tag is written as ID3v2.3, which keeps the year in TYER; 2.4 has TDRC.
  const char *yearFrame = !NoId3v2Tag(loaded) && sd::ID3v2_TagMajorVer(h) == 4 ? "TDRC" : "TYER";
  if (auto title = field(request.title)) ok &= SetId3v2Text(h, "TIT2", *title, err);
  if (auto artist = field(request.artist)) ok &= SetId3v2Text(h, "TPE1", *artist, err);
  if (auto album = field(request.album)) ok &= SetId3v2Text(h, "TALB", *album, err);
  if (auto year = field(request.year)) ok &= SetId3v2Text(h, yearFrame, *year, err);
  if (auto track = field(request.track)) ok &= SetId3v2Text(h, "TRCK", *track == "0" ? "" : *track, err);
  if (auto genreText = field(request.genre)) {
    std::string text = *genreText;
    // A genre byte is written under its name, as players show it.
    if (genre >= 0 && genre != 255) text = sd::ID3v1_GenreByte2Text(sd::ID3v1_GenreDataToList(genre));
    if (genre == 255) text.clear();
    ok &= SetId3v2Text(h, "TCON", text, err);
  }
  if (auto comment = field(request.comment)) {
    int32_t result = sd::ID3v2_SetCOMM(h, comment->c_str(), "");
    if (result != 0 && !comment->empty()) {
      err << "sondral-tag: cannot set the ID3v2 comment (" << result << ")\n";
      ok = false;
    }
  }
  if (request.addPicture) ok &= AddFrontCover(h, *request.addPicture, err);
  if (!ok) return false;  // nothing half-done reaches the file
  if (sd::ID3v2_FrameCount(h) == 0) {
    // Every frame was removed: the tag goes.
    int32_t result = NoId3v2Tag(loaded) ? 0 : sd::ID3v2_Kill(h);
    if (result == 0) return true;
    err << "sondral-tag: " << file << ": cannot remove the empty ID3v2 tag (" << result << ")\n";
    return false;
  }
  int32_t saved = sd::ID3v2_Save(h, file.c_str());
  if (SONDRAL_ERROR_OF(saved) != SONDRAL_OK) {
    err << "sondral-tag: " << file << ": cannot write the ID3v2 tag (" << Hex(saved) << ")\n";
    return false;
  }
  return true;
}

bool ChangeId3v1(const std::string &file, const TagRequest &request, int32_t genre,
                 std::ostream &err) {
  Tag tag(false);
  SondralHandle h = tag.get();
  bool found = Id3v1Found(h, sd::ID3v1_Load(h, file.c_str()));
  if (request.removeV1) {
    if (!found) return true;
    int32_t result = sd::ID3v1_Kill(h);
    if (result == 0) return true;
    err << "sondral-tag: " << file << ": cannot remove the ID3v1 tag (" << Hex(result) << ")\n";
    return false;
  }
  if (!request.SetsFields() || request.onlyV2) return true;
  if (request.title) sd::ID3v1_SetTitle(h, request.title->c_str());
  if (request.artist) sd::ID3v1_SetArtist(h, request.artist->c_str());
  if (request.album) sd::ID3v1_SetAlbum(h, request.album->c_str());
  if (request.year) sd::ID3v1_SetYear(h, request.year->c_str());
  if (request.comment) sd::ID3v1_SetComment(h, request.comment->c_str());
  if (request.track) sd::ID3v1_SetTrack(h, TrackNumber(*request.track));
  if (request.genre) sd::ID3v1_SetGenre(h, genre < 0 ? 255 : genre);
  if (sd::ID3v1_Save(h, file.c_str())) return true;
  err << "sondral-tag: " << file << ": cannot write the ID3v1 tag\n";
  return false;
}

}  // namespace

bool PrintTags(const std::string &file, std::ostream &out, std::ostream &err) {
  if (!FileExists(file, err)) return false;
  out << file << "\n";
  bool ok = PrintId3v2(file, out);
  PrintId3v1(file, out);
  return ok;
}

bool ChangeTags(const std::string &file, const TagRequest &request, std::ostream &err) {
  if (!FileExists(file, err)) return false;
  int32_t genre = -1;
  if (request.genre && !request.genre->empty()) {
    genre = GenreByte(*request.genre);
    if (genre < 0)
      err << "sondral-tag: \"" << Show(request.genre->c_str())
          << "\" is not in the ID3v1 genre list; the ID3v1 genre is left empty\n";
  } else if (request.genre) {
    genre = 255;
  }
  // ID3v2 first: when its tag cannot be read, the file is not touched at all.
  bool touchesId3v2 = !request.onlyV1 || request.removeV2;
  if (touchesId3v2 && !ChangeId3v2(file, request, genre, err)) return false;
  return ChangeId3v1(file, request, genre, err);
}

bool ExtractPicture(const std::string &file, const std::string &target, bool force, std::ostream &out,
                    std::ostream &err) {
  if (!FileExists(file, err)) return false;
  // The picture never lands on the file it comes from, whatever the name.
  if (IsSameFile(file, target) == SameFile::Yes) {
    err << "sondral-tag: " << target << ": is the file the picture is read from; nothing written\n";
    return false;
  }
  if (!force && NameTaken(target)) {
    err << "sondral-tag: " << target << ": already exists; nothing written (--force replaces it)\n";
    return false;
  }
  Tag tag(true);
  int32_t loaded = sd::ID3v2_Load(tag.get(), file.c_str());
  if (SONDRAL_ERROR_OF(loaded) != SONDRAL_OK || sd::ID3v2_CheckFrameExists(tag.get(), "APIC") == 0) {
    err << "sondral-tag: " << file << ": no picture in an ID3v2 tag\n";
    return false;
  }
  // Written whole under a temporary name beside the target, then moved into
  // place in one step: a failure leaves nothing behind, and without --force
  // a file that appeared meanwhile is still not replaced.
  const std::string temporary = ReserveTemporaryBeside(target);
  if (temporary.empty()) {
    err << "sondral-tag: " << target << ": cannot write the picture (cannot create a file in its folder)\n";
    return false;
  }
  static const char *const kFormats[] = {"unknown format", "JPEG", "PNG", "BMP", "GIF"};
  int32_t format = sd::ID3v2_GetAlbumPicture(tag.get(), 0, temporary.c_str());
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(temporary, error);
  if (format == 0 || error) {
    RemoveQuietly(temporary);
    err << "sondral-tag: " << target << ": cannot write the picture\n";
    return false;
  }
  bool taken = false;
  if (!MoveIntoPlace(temporary, target, force, taken)) {
    RemoveQuietly(temporary);
    if (taken)
      err << "sondral-tag: " << target << ": already exists; nothing written (--force replaces it)\n";
    else
      err << "sondral-tag: " << target << ": cannot write the picture\n";
    return false;
  }
  out << target << ": " << (format >= 0 && format <= 4 ? kFormats[format] : "unknown format")
      << " picture, " << size << " bytes\n";
  return true;
}

}  // namespace sondral_tag
