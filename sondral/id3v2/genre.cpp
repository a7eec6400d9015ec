#include "genre.h"

#include <algorithm>
#include <array>

namespace sondral {
namespace {

// Rows 0..125 follow the numbering of the ID3v1 genre byte; 255 is the only
// other row. The names are kept exactly as the library has always shown them.
constexpr std::array<const char *, 126> kGenreNames = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop",
    "Jazz", "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap",
    "Reggae", "Rock", "Techno", "Industrial", "Alternative", "Ska", "Death Metal", "Pranks",
    "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance",
    "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic",
    "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
    "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz",
    "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock",
    "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech",
    "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
    "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
    "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A capella",
    "Euro-House", "Dance Hall"};

constexpr int32_t kUnknownGenre = 255;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void GenreName(int32_t number, std::string &text) {
  if (number >= 0 && number < static_cast<int32_t>(kGenreNames.size())) {
    text = kGenreNames[static_cast<size_t>(number)];
  } else if (number == kUnknownGenre) {
    text = "Unknown";
  }
}

bool TextToInt32(std::string_view text, int32_t &number) {
  text = text.substr(0, text.find('\0'));
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= text.size()) return false;

  // Decimal values must fit the signed range; hexadecimal ones are a 32-bit
  // pattern, so "$FFFFFFFF" is -1.
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (value > limit) return false;
  }
  auto bits = static_cast<uint32_t>(value);
  if (negative) bits = 0u - bits;
  number = static_cast<int32_t>(bits);
  return true;
}

std::string ResolveGenreText(std::string text) {
  // A NUL ends the text (a 2.3 writer may store "(17)" with its terminator,
  // a 2.4 one separates values with it); what follows is never part of the
  // reference. The caller shows the text only up to its first NUL anyway.
  text.resize(std::min(text.size(), text.find('\0')));
  int32_t number = 0;
  if (!text.empty() && text[0] == '(') {
    std::string rest = text.substr(1);
    if (rest.find(')') == std::string::npos) return text;
    // Of several references only the last is looked at, and only when the
    // text ends with its closing parenthesis.
    size_t open = rest.find('(');
    if (open != std::string::npos) rest = rest.substr(open + 1);
    if (!rest.empty()) rest.pop_back();
    if (TextToInt32(rest, number)) GenreName(number, text);
    return text;
  }
  if (TextToInt32(text, number) && number >= 0) GenreName(number, text);
  return text;
}

}  // namespace sondral
