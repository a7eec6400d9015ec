/*
 * Turns the arguments of sondral-tag into a TagRequest and rejects usage errors. ParseArguments
 * walks the arguments once. Flag options set booleans. Options that take a value are looked up in
 * kTextOptions and stored through a member pointer, with text values first converted to
 * ISO-8859-1. Every other argument is collected as a file name. After the walk, checks across
 * options reject conflicting or out-of-range requests, using TrackNumber and the genre-byte test;
 * a help or version request skips those checks.
 */
#include "tag_options.h"

#include <cctype>
#include <string>

#include "text_convert.h"

namespace sondral_tag {

// The help text. The limits it states are the ones ParseArguments enforces: one file for
// --extract-picture, --force only together with it, and the ranges of track and genre.
const char *const kUsage =
    "Usage: sondral-tag [OPTION]... FILE...\n"
    "Without options, prints each file's ID3v2 frames and ID3v1 fields.\n"
    "\n"
    "Set a field in both the ID3v2 and the ID3v1 tag (an empty text removes\n"
    "it from the ID3v2 tag and empties it in the ID3v1 tag):\n"
    "  -t, --title TEXT\n"
    "  -a, --artist TEXT\n"
    "  -A, --album TEXT\n"
    "  -y, --year TEXT\n"
    "  -c, --comment TEXT\n"
    "  -n, --track NUMBER       0 removes the track\n"
    "  -g, --genre NAME|NUMBER  a name of the ID3v1 genre list or a genre byte\n"
    "                           (0 to 147; 255 or an empty text for none)\n"
    "  -1, --only-v1            set the fields in the ID3v1 tag only\n"
    "  -2, --only-v2            set the fields in the ID3v2 tag only\n"
    "Pictures:\n"
    "      --add-picture IMAGE      add a JPEG, PNG, GIF or BMP as the front cover\n"
    "      --extract-picture FILE   write the first picture of the ID3v2 tag to FILE,\n"
    "                               a new file; never the file read from\n"
    "      --force                  let --extract-picture replace an existing FILE\n"
    "Remove a tag:\n"
    "      --remove-v1\n"
    "      --remove-v2            also a tag the library cannot read (ID3v2.2,\n"
    "                             a damaged one), when it lies inside the file\n"
    "  -h, --help\n"
    "      --version\n"
    "\n"
    "Exit status: 0 when everything succeeded, 1 when a file failed, 2 for a\n"
    "usage error, 3 when the Sondral library cannot be loaded.\n";

namespace {

// One option that takes a value. The short name may be null, and field points at the TagRequest
// member that receives the value.
struct TextOption {
  const char *shortName;
  const char *longName;
  std::optional<std::string> TagRequest::*field;
  bool isText;  // converted to ISO-8859-1; otherwise a file name, taken as it is
};

// ParseArguments searches this table for every dash argument that is not a flag. Each short and
// long name appears once, so at most one entry matches; the picture options have no short name.
const TextOption kTextOptions[] = {
    {"-t", "--title", &TagRequest::title, true},
    {"-a", "--artist", &TagRequest::artist, true},
    {"-A", "--album", &TagRequest::album, true},
    {"-y", "--year", &TagRequest::year, true},
    {"-c", "--comment", &TagRequest::comment, true},
    {"-n", "--track", &TagRequest::track, true},
    {"-g", "--genre", &TagRequest::genre, true},
    {nullptr, "--add-picture", &TagRequest::addPicture, false},
    {nullptr, "--extract-picture", &TagRequest::extractPicture, false},
};

}  // namespace

// Reads up to three leading digits and accepts them only when the text ends there or a '/'
// follows. For example, "5/12" gives 5, while "300" (above 255), "5a" and "" each give -1.
int32_t TrackNumber(const std::string &text) {
  size_t digits = 0;
  // Counting stops at four digits, which the next check refuses, so std::stoi below only ever sees
  // one to three digits and cannot overflow on a long run such as "99999999999".
  while (digits < text.size() && digits < 4 && std::isdigit(static_cast<unsigned char>(text[digits])))
    ++digits;
  if (digits == 0 || digits == 4) return -1;
  // Anything after the digits other than '/' rejects the text; what follows the '/' is not
  // examined.
  if (digits < text.size() && text[digits] != '/') return -1;
  int32_t value = std::stoi(text.substr(0, digits));
  return value <= 255 ? value : -1;
}

namespace {

// A genre given as a number that names no genre: the ID3v1 list ends at
// 147, and 255 means none.
bool UndefinedGenreByte(const std::string &text) {
  // Only plain digit texts of one to three characters are judged here; names and other texts
  // return false. "150" gives true, while "147" and "255" give false.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int value = std::stoi(text);
  return value >= 148 && value <= 254;
}

}  // namespace

// Options may come in any order, mixed with file names, and a value option given twice keeps its
// last value. Fields already set in request stay unless an option overwrites them, and files are
// appended.
bool ParseArguments(const std::vector<std::string> &arguments, TagRequest &request,
                    std::string &error) {
  bool onlyFiles = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // Empty arguments, arguments not starting with '-', the lone "-" and everything after "--" are
    // file names, so "-- -t" names a file called "-t".
    if (onlyFiles || argument.empty() || argument[0] != '-' || argument == "-") {
      request.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyFiles = true;
    } else if (argument == "-h" || argument == "--help") {
      request.help = true;
    } else if (argument == "--version") {
      request.version = true;
    } else if (argument == "-1" || argument == "--only-v1") {
      request.onlyV1 = true;
    } else if (argument == "-2" || argument == "--only-v2") {
      request.onlyV2 = true;
    } else if (argument == "--force") {
      request.force = true;
    } else if (argument == "--remove-v1") {
      request.removeV1 = true;
    } else if (argument == "--remove-v2") {
      request.removeV2 = true;
    } else {
      // A later matching entry would replace an earlier one, but no two entries share a name.
      const TextOption *option = nullptr;
      for (const TextOption &candidate : kTextOptions)
        if ((candidate.shortName && argument == candidate.shortName) || argument == candidate.longName)
          option = &candidate;
      if (!option) {
        error = "unknown option " + argument;
        return false;
      }
      // The value is the next argument whatever it looks like, so "-t -a" sets the title to "-a".
      if (i + 1 >= arguments.size()) {
        error = argument + " needs a value";
        return false;
      }
      const std::string &value = arguments[++i];
      // Picture file names are passed on byte for byte and only texts are converted. A failed
      // conversion means the value holds a character above U+00FF, such as "€".
      std::optional<std::string> converted = option->isText ? ArgumentToLatin1(value) : value;
      if (!converted) {
        error = "the value of " + argument + " holds characters that ID3v1/ID3v2 texts of this library cannot store (only ISO-8859-1)";
        return false;
      }
      // Assigns through the member pointer, overwriting any value from an earlier occurrence of
      // the same option.
      request.*(option->field) = *converted;
    }
  }
  // Help and version need no file and bypass every check below, whatever else was given.
  if (request.help || request.version) return true;
  if (request.files.empty()) {
    error = "no file given";
    return false;
  }
  // The checks run in this order, so a command with several problems reports only the first one.
  if (request.extractPicture && request.files.size() > 1) {
    error = "--extract-picture takes one file";
    return false;
  }
  if (request.force && !request.extractPicture) {
    error = "--force applies to --extract-picture only";
    return false;
  }
  if (request.onlyV1 && request.onlyV2) {
    error = "--only-v1 and --only-v2 exclude each other";
    return false;
  }
  if (request.onlyV1 && request.addPicture) {
    error = "pictures live in the ID3v2 tag only";
    return false;
  }
  // SetsFields counts only the seven text fields, so --remove-v1 together with --add-picture
  // passes this check.
  if (request.removeV1 && request.SetsFields()) {
    error = "--remove-v1 cannot be combined with setting fields";
    return false;
  }
  // TrackNumber accepts "7/12" here, and "0" passes as well.
  if (request.track && TrackNumber(*request.track) < 0) {
    error = "the track must be a number from 0 to 255 (\"" + *request.track + "\" is not)";
    return false;
  }
  // Genre names, bytes 0 to 147 and 255 all pass; whether a name exists in the genre list is not
  // checked here.
  if (request.genre && UndefinedGenreByte(*request.genre)) {
    error = "genre byte " + *request.genre + " names no genre: 0 to 147 do, 255 means none";
    return false;
  }
  if (request.removeV2 && (request.SetsFields() || request.addPicture)) {
    error = "--remove-v2 cannot be combined with setting fields or adding a picture";
    return false;
  }
  return true;
}

}  // namespace sondral_tag
