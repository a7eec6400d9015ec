// Genre names and bytes of the ID3v1 genre list.
#include "genre_list.h"

#include <array>

namespace sondral {
namespace {

// One row of the list: the name shown at a list position and the genre byte stored in a tag for
// it. Row 0 pairs the empty name with kNoGenre.
struct GenreEntry {
  const char *name;
  uint8_t genre;
};

// Position 0 first, then the names in alphabetical order.
constexpr std::array<GenreEntry, kGenreListCount> kGenreList = {{
    {"", kNoGenre},
    {"A Cappella", 123},
    {"Acid", 34},
    {"Acid Jazz", 74},
    {"Acid Punk", 73},
    {"Acoustic", 99},
    {"Alt. Rock", 40},
    {"Alternative", 20},
    {"Ambient", 26},
    {"Anime", 145},
    {"Avantgarde", 90},
    {"Ballad", 116},
    {"Bass", 41},
    {"Beat", 135},
    {"Bebob", 85},
    {"Big Band", 96},
    {"Black Metal", 138},
    {"Bluegrass", 89},
    {"Blues", 0},
    {"Booty Bass", 107},
    {"BritPop", 132},
    {"Cabaret", 65},
    {"Celtic", 88},
    {"Chamber Music", 104},
    {"Chanson", 102},
    {"Chorus", 97},
    {"Christian Gangsta", 136},
    {"Christian Rap", 61},
    {"Christian Rock", 141},
    {"Classic Rock", 1},
    {"Classical", 32},
    {"Club", 112},
    {"Club-House", 128},
    {"Comedy", 57},
    {"Contemporary Christian", 140},
    {"Country", 2},
    {"Crossover", 139},
    {"Cult", 58},
    {"Dance", 3},
    {"Dance Hall", 125},
    {"Darkwave", 50},
    {"Death Metal", 22},
    {"Disco", 4},
    {"Dream", 55},
    {"Drum & Base", 127},
    {"Drum Solo", 122},
    {"Duet", 120},
    {"Easy Listening", 98},
    {"Electronic", 52},
    {"Ethnic", 48},
    {"Eurodance", 54},
    {"Euro-House", 124},
    {"Euro-Techno", 25},
    {"Fast-Fusion", 84},
    {"Folk", 80},
    {"Folk/Rock", 81},
    {"Folklore", 115},
    {"Freestyle", 119},
    {"Funk", 5},
    {"Fusion", 30},
    {"Game", 36},
    {"Gangsta Rap", 59},
    {"Goa", 126},
    {"Gospel", 38},
    {"Gothic", 49},
    {"Gothic Rock", 91},
    {"Grunge", 6},
    {"Hard Rock", 79},
    {"Hardcore", 129},
    {"Heavy Metal", 137},
    {"Hip-Hop", 7},
    {"House", 35},
    {"Humour", 100},
    {"Indie", 131},
    {"Industrial", 19},
    {"Instrumental", 33},
    {"Instrumental Pop", 46},
    {"Instrumental Rock", 47},
    {"Jazz", 8},
    {"Jazz+Funk", 29},
    {"JPop", 146},
    {"Jungle", 63},
    {"Latin", 86},
    {"Lo-Fi", 71},
    {"Meditative", 45},
    {"Merengue", 142},
    {"Metal", 9},
    {"Musical", 77},
    {"National Folk", 82},
    {"Native American", 64},
    {"Negerpunk", 133},
    {"New Age", 10},
    {"New Wave", 66},
    {"Noise", 39},
    {"Oldies", 11},
    {"Opera", 103},
    {"Other", 12},
    {"Polka", 75},
    {"Polsk Punk", 134},
    {"Pop", 13},
    {"Pop/Funk", 62},
    {"Pop-Folk", 53},
    {"Porn Groove", 109},
    {"Power Ballad", 117},
    {"Pranks", 23},
    {"Primus", 108},
    {"Progressive Rock", 92},
    {"Psychedelic", 67},
    {"Psychedelic Rock", 93},
    {"Punk", 43},
    {"Punk Rock", 121},
    {"R&B", 14},
    {"Rap", 15},
    {"Rave", 68},
    {"Reggae", 16},
    {"Retro", 76},
    {"Revival", 87},
    {"Rhythmic Soul", 118},
    {"Rock", 17},
    {"Rock & Roll", 78},
    {"Salsa", 143},
    {"Samba", 114},
    {"Satire", 110},
    {"Showtunes", 69},
    {"Ska", 21},
    {"Slow Jam", 111},
    {"Slow Rock", 95},
    {"Sonata", 105},
    {"Soul", 42},
    {"Sound Clip", 37},
    {"Soundtrack", 24},
    {"Southern Rock", 56},
    {"Space", 44},
    {"Speech", 101},
    {"Swing", 83},
    {"Symphonic Rock", 94},
    {"Symphony", 106},
    {"Synthpop", 147},
    {"Tango", 113},
    {"Techno", 18},
    {"Techno-Industrial", 51},
    {"Terror", 130},
    {"Thrash Metal", 144},
    {"Top 40", 60},
    {"Trailer", 70},
    {"Trance", 31},
    {"Tribal", 72},
    {"Trip-Hop", 27},
    {"Vocal", 28},
}};

// The inverse of kGenreList over the genre bytes 0..147, and 0 for the rest.
constexpr std::array<uint8_t, 256> MakeGenrePositions() {
  // Value-initialized to zeros, so every byte that no row writes maps to position 0, the empty
  // entry. That covers 148..254, and 255 as well, since row 0 is skipped below.
  std::array<uint8_t, 256> positions{};
  // Starts at 1 so that row 0 never writes its 255. Each other row stores its own position at the
  // slot of its genre byte. For example, row 18, "Blues", sets positions[0] = 18.
  for (int position = 1; position < kGenreListCount; ++position)
    positions[kGenreList[position].genre] = static_cast<uint8_t>(position);
  // The whole table is built during constant evaluation, so a lookup is one array index at run
  // time.
  return positions;
}

// kGenreList is declared before this and is constexpr, which lets MakeGenrePositions read it at
// compile time.
constexpr std::array<uint8_t, 256> kGenrePositions = MakeGenrePositions();

}  // namespace

// Position 0 reads row 0 and gives 255. Positions 149..255 fail the range check and also give
// kNoGenre. Position 1 gives 123.
uint8_t GenreListToData(uint8_t position) {
  return position < kGenreListCount ? kGenreList[position].genre : kNoGenre;
}

// Every uint8_t is a valid index into the 256 slots, so no range check is needed. 0 gives 18, 123
// gives 1, and both 200 and 255 give 0.
uint8_t GenreDataToList(uint8_t genre) {
  return kGenrePositions[genre];
}

// Out-of-range positions fall back to row 0's empty name instead of failing, so the pointer is
// never null. It points into the static table.
const char *GenreListName(uint8_t position) {
  return position < kGenreListCount ? kGenreList[position].name : kGenreList[0].name;
}

}  // namespace sondral
