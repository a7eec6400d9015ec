// The text log and its run log file (text_log_posix.cpp and
// text_log_win32.cpp encode a line for each system).
#include "text_log.h"

#include "run_log_file.h"

namespace kestrin {

// Every line ends in CR LF on every system, so the writer's waiting buffer and a whole save give
// the same bytes.
void AppendLogLine(std::string &bytes, const std::u16string &line) {
  bytes += EncodeLogLine(line);
  bytes += "\r\n";
}

// kLogFileStart goes first, so a whole save on Windows starts with the UTF-8 mark the reader looks
// for.
std::string TextLog::FileBytes() const { return std::string(kLogFileStart) + LineBytes(); }

std::string TextLog::LineBytes() const {
  std::string bytes;
  for (const std::u16string &line : lines_) AppendLogLine(bytes, line);
  return bytes;
}

std::optional<std::u16string> TextLog::SaveToFile(const std::u16string &path, uint64_t *size) const {
  bool alreadyExists = false;
  return Save(path, false, alreadyExists, size);
}

std::optional<std::u16string> TextLog::SaveToNewFile(const std::u16string &path,
                                                     bool &alreadyExists) const {
  return Save(path, true, alreadyExists, nullptr);
}

// mustBeNew picks CreateNew over Overwrite; Open sets alreadyExists when the name is taken.
std::optional<std::u16string> TextLog::Save(const std::u16string &path, bool mustBeNew,
                                            bool &alreadyExists, uint64_t *size) const {
  // Reset first, so a caller trying numbered names never sees a true left over from an earlier
  // try.
  alreadyExists = false;
  RunLogFile file;
  if (std::optional<std::u16string> error =
          file.Open(path, mustBeNew ? RunLogFile::Mode::CreateNew : RunLogFile::Mode::Overwrite,
                    &alreadyExists))
    return error;
  file.Write(FileBytes());
  if (std::optional<std::u16string> error = file.Close()) return error;
  // The size is read only after Close succeeds.
  if (size) *size = file.Size();
  return std::nullopt;
}

std::u16string DecodeLogLineText(std::string_view bytes, bool utf8);  // per system

std::u16string DecodeLogLine(std::string_view bytes, bool &exact, bool utf8) {
  std::u16string text = DecodeLogLineText(bytes, utf8);
  const std::u16string_view marker = kInexactLineMarker;
  // A line read as "Inexact: a?b" comes back as "a?b" with exact false.
  exact = !text.starts_with(marker);
  if (!exact) text.erase(0, marker.size());
  return text;
}

}  // namespace kestrin
