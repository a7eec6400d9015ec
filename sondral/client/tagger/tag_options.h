// The command line of sondral-tag.
#ifndef SONDRAL_TAGGER_TAG_OPTIONS_H
#define SONDRAL_TAGGER_TAG_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sondral_tag {

// What to do with every file named. Texts are ISO-8859-1 already.
struct TagRequest {
  std::optional<std::string> title, artist, album, year, comment, track, genre;
  std::optional<std::string> addPicture;      // image file to add as the front cover
  std::optional<std::string> extractPicture;  // file to write the first picture to
  bool force = false;                         // extractPicture may replace a file
  bool removeV1 = false;
  bool removeV2 = false;
  // Fields are set in both tags unless one of these narrows them to one.
  bool onlyV1 = false;
  bool onlyV2 = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> files;

  bool SetsFields() const { return title || artist || album || year || comment || track || genre; }
  bool ChangesFiles() const { return SetsFields() || addPicture || removeV1 || removeV2; }
};

// Fills request from the arguments (without the program name); on a usage
// error returns false with error set.
bool ParseArguments(const std::vector<std::string> &arguments, TagRequest &request,
                    std::string &error);

// The track number at the start of a text such as "5" or "5/12"; -1 when
// there is none or it exceeds 255.
int32_t TrackNumber(const std::string &text);

extern const char *const kUsage;

}  // namespace sondral_tag

#endif
