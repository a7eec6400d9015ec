// Encoding and saving on POSIX; text_log_win32.cpp does both on Windows.
#ifndef _WIN32

#include "text_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwchar>

#include "control_characters.h"
#include "platform/file_system.h"
#include "platform/native_names.h"

namespace kestrin {

// Code units below 0x80 are copied as single bytes without going through wcrtomb, so plain ASCII
// never depends on the locale's conversion state.
std::string EncodeForLocale(const std::u16string &line) {
  std::string out;
  out.reserve(line.size());
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (size_t i = 0; i < line.size(); ++i) {
    const char16_t unit = line[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
      continue;
    }
    // Lone low surrogates U+DC80..U+DCFF become the raw byte they stand for, e.g. 0xDCE9 - 0xDC00
    // = 0xE9.
    if (unit >= 0xDC80 && unit <= 0xDCFF) {
      out += static_cast<char>(unit - 0xDC00);
      continue;
    }
    char32_t code = unit;
    // A high surrogate followed by a low one is joined into one code point, e.g. D83C DFB5 gives
    // 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5; a lone high surrogate or any other unit is passed
    // on as it is.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00 &&
        line[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (line[i + 1] - 0xDC00);
      ++i;
    }
    const size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(code), &state);
    // When the locale's conversion rejects the character, a '?' is written and the shift state is
    // reset, since it is unspecified after a failed wcrtomb.
    if (length == static_cast<size_t>(-1)) {
      out += '?';
      state = std::mbstate_t{};
    } else {
      out.append(buffer, length);
    }
  }
  return out;
}

std::optional<std::u16string> TextLog::SaveToFile(const std::u16string &path) const {
  bool alreadyExists = false;
  return Save(path, false, alreadyExists);
}

std::optional<std::u16string> TextLog::SaveToNewFile(const std::u16string &path,
                                                     bool &alreadyExists) const {
  return Save(path, true, alreadyExists);
}

std::optional<std::u16string> TextLog::Save(const std::u16string &path, bool mustBeNew,
                                            bool &alreadyExists) const {
  const auto failure = [&](int error) {
    return u"Cannot create file \"" + path + u"\". " + platform::ErrorText(error);
  };
  alreadyExists = false;
  if (path.empty()) return failure(ENOENT);
  // O_EXCL with O_CREAT makes open fail with EEXIST when the name exists, leaving that file
  // untouched; O_TRUNC instead empties an existing file.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mustBeNew ? O_EXCL : O_TRUNC);
  const int descriptor = open(platform::ToNativeName(path).c_str(), flags, 0666);
  std::FILE *file = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
  if (!file) {
    const int error = errno;
    // The descriptor is closed by hand only when fdopen failed; after a successful fdopen, fclose
    // owns it.
    if (descriptor >= 0) close(descriptor);
    alreadyExists = error == EEXIST;
    return failure(error);
  }
  bool written = true;
  for (const std::u16string &line : lines_) {
    // Control characters are made visible before encoding, so a CR or LF inside a line cannot
    // split it in the file.
    std::string bytes = EncodeForLocale(ShowControlCharacters(line));
    bytes += "\r\n";
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      written = false;
      break;
    }
  }
  // errno is read before fclose can overwrite it.
  const int writeError = errno;
  // fclose flushes buffered bytes, so a failure may surface only here; it is reported only when
  // the writes themselves succeeded, so the first reason wins.
  if (std::fclose(file) != 0 && written) return failure(errno);
  if (!written) return failure(writeError);
  return std::nullopt;
}

}  // namespace kestrin

#endif  // !_WIN32
