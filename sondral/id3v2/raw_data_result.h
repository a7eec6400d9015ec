// Result codes of the raw frame-data operations (a numbering of their own).
#ifndef SONDRAL_ID3V2_RAW_DATA_RESULT_H
#define SONDRAL_ID3V2_RAW_DATA_RESULT_H

#include <cstdint>

namespace sondral {

enum RawDataResult : int32_t {
  kRawOk = 0,
  kRawBadIndex = 1,        // index 0 or beyond the frame count
  kRawBadStream = 2,       // neither a file stream nor a memory stream
  kRawBadOffset = 3,       // write offset beyond the end of the frame's data
  kRawEncrypted = 4,       // WriteFlags ask for encryption (write only)
  kRawCompressed = 5,      // WriteFlags ask for compression (write only)
  kRawUnsynced = 6,        // WriteFlags ask for unsynchronisation (write only)
  kRawStreamFailed = 7,    // a stream read or wrote fewer bytes than asked, or is missing
  kRawInternalFailure = -2 // null handle or a failure inside the library (exports only)
};

}  // namespace sondral

#endif
