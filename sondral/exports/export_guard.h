// Helpers every export uses to keep the boundary's promises: no exception
// crosses it, and a null text reads as the empty text.
#ifndef SONDRAL_EXPORTS_EXPORT_GUARD_H
#define SONDRAL_EXPORTS_EXPORT_GUARD_H

#include <string_view>

namespace sondral {

// Runs body and returns its result; any exception (a range error, memory
// exhaustion, anything else) becomes the export's failure value.
template <class Result, class Body>
Result Guarded(Result failure, Body &&body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// Text in: NUL-terminated 8-bit string; NULL reads as "".
inline std::string_view TextIn(const char *text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace sondral

#endif
