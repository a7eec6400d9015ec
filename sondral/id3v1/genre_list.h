// The ID3v1 genre list: 148 genre names in alphabetical order behind an empty
// position 0, each standing for one genre byte. Clients show the names in
// list order and store the genre byte in the tag.
#ifndef SONDRAL_ID3V1_GENRE_LIST_H
#define SONDRAL_ID3V1_GENRE_LIST_H

#include <cstdint>

namespace sondral {

// Positions 0..148; position 0 is the empty entry (genre byte 255, no genre).
inline constexpr int kGenreListCount = 149;
// The highest genre byte that names a genre; 148..254 name none.
inline constexpr uint8_t kLastGenreByte = 147;
inline constexpr uint8_t kNoGenre = 255;

// The genre byte of a list position; 255 for position 0 and for 149..255.
uint8_t GenreListToData(uint8_t position);
// The list position of a genre byte; 0 for 148..255.
uint8_t GenreDataToList(uint8_t genre);
// The name at a list position, as constant text that never moves; "" for
// position 0 and for 149..255.
const char *GenreListName(uint8_t position);

}  // namespace sondral

#endif
