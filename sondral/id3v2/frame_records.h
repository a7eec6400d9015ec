// The records through which comment (COMM) and user link (WXXX) frames are
// read and written.
#ifndef SONDRAL_ID3V2_FRAME_RECORDS_H
#define SONDRAL_ID3V2_FRAME_RECORDS_H

#include <array>
#include <cstdint>
#include <string>

namespace sondral {

struct COMM {
  uint8_t Encoding = 0;                     // text-encoding byte
  std::array<char, 3> Language = {0, 0, 0};  // ISO-639-2 code, e.g. "ENG"
  std::string Description;
  std::string Text;
};

struct WXXX {
  uint8_t Encoding = 0;
  std::string Description;
  std::string URL;
};

}  // namespace sondral

#endif
