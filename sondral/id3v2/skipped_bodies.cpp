#include "skipped_bodies.h"

#include <vector>

#include "frame_record.h"
#include "io/tag_stream.h"
#include "sondral.h"

namespace sondral {

namespace {
constexpr uint16_t kCannotOpen = SONDRAL_OPEN_FAILED;
constexpr uint16_t kCannotRead = SONDRAL_READ_ERROR;
}  // namespace

void ReadSkippedBodies(const BodySource &source, std::span<TFrameRecord> frames) {
  std::unique_ptr<FileStream> file = FileStream::Open(source.fileName, FileStream::Mode::Read);
  if (!file) throw BodyUnavailable{kCannotOpen};
  // Checked with the file held as a load holds it: no save of ours can
  // change it between this check and the last byte read.
  if (!(file->Identity() == source.identity)) throw BodyUnavailable{kCannotRead};
  for (TFrameRecord &frame : frames) {
    if (!frame.BodyInFile()) continue;
    std::vector<uint8_t> body(frame.InFile.size);
    if (!file->ReadAt(frame.InFile.offset, body.data(), frame.InFile.size)) throw BodyUnavailable{kCannotRead};
    frame.Data = std::move(body);
    frame.InFile = {};
  }
}

}  // namespace sondral
