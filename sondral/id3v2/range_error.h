// The error raised when a frame is addressed by an index outside the list
// (or a flag byte by a number other than 1 or 2). The exports catch it and
// answer with their failure value; inside the engine it marks a caller's bug.
#ifndef SONDRAL_ID3V2_RANGE_ERROR_H
#define SONDRAL_ID3V2_RANGE_ERROR_H

#include <stdexcept>

namespace sondral {

inline constexpr const char *kRangeErrorMessage = "Array range out of bounds.";

class ERangeError : public std::out_of_range {
 public:
  ERangeError() : std::out_of_range(kRangeErrorMessage) {}
};

}  // namespace sondral

#endif
