/*
 * Turns an INI file's bytes into UTF-16 lines and back, keeping the file's encoding and line-end
 * style. LoadIniText picks the encoding from a leading byte-order mark (UTF-16 little or big
 * endian, or UTF-8). Without a mark it decodes the bytes as UTF-8 through DecodeLocalBytes, which
 * keeps any invalid byte. SplitLines then cuts the text into lines. SaveIniText does the reverse:
 * it joins the lines with the recorded line end, encodes them as they were read, puts the same
 * mark in front and passes the bytes to ReplaceFileContents.
 */
#include "IniText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kestrin {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at the start of `bytes` and its code
// point, or 0 when the bytes there do not form one.
size_t DecodeUtf8Sequence(std::string_view bytes, char32_t &codePoint) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  }
  // The lead byte sets the sequence length, the smallest code point that length may carry, and the
  // payload bits it contributes. A stray continuation byte (80..BF) or a lead byte of F8 and above
  // falls to the final branch and is rejected.
  size_t length;
  char32_t minimum;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, codePoint = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, codePoint = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, codePoint = b0 & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (!IsContinuation(b)) return 0;
    codePoint = (codePoint << 6) | (b & 0x3F);
  }
  // Overlong forms are refused. For example, C0 80 decodes to 0, which is below the two-byte
  // minimum of 0x80, so the caller keeps C0 as an escaped byte. Values past U+10FFFF and encoded
  // surrogates are refused too.
  if (codePoint < minimum || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

void AppendUtf8(std::string &out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  // Each unit takes two bytes; an odd final byte has no partner and is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    text += static_cast<char16_t>(lo | (hi << 8));
  }
  return text;
}

std::string EncodeUtf16(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    const char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

// Splits at each LF and drops a CR just before it. A trailing line end adds no empty last line, a
// last line without one is still kept, and empty text gives no lines. Only the first line end sets
// crLf, so a file with mixed styles is written back entirely in its first line's style. Text with
// no LF leaves crLf as the caller set it.
std::vector<std::u16string> SplitLines(std::u16string_view text, bool &crLf) {
  std::vector<std::u16string> lines;
  bool sawLineEnd = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    size_t lineEnd = end;
    const bool thisCrLf = lineEnd > start && text[lineEnd - 1] == u'\r';
    if (thisCrLf) --lineEnd;
    if (!sawLineEnd) crLf = thisCrLf, sawLineEnd = true;
    lines.emplace_back(text.substr(start, lineEnd - start));
    start = end + 1;
  }
  return lines;
}

// The file's new contents go into a temporary file beside it, which then
// replaces it in one step: a failed write (a full disk) leaves the previous
// file whole. A symbolic link is followed, so the file it names is the one
// replaced. Where the folder refuses new files but the file itself may be
// written (a writable file in a read-only folder), the file is rewritten in
// place, as the profile service would.
bool ReplaceFileContents(const std::string &fileName, const std::string &bytes) {
  // When the name resolves (the file exists), the temporary goes beside the link's target, so
  // rename replaces the target and not the link. Otherwise the name is used as given.
  std::string target = fileName;
  if (char *resolved = realpath(fileName.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  std::string temporary = target + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    // Only a refused permission or a read-only file system leads to a rewrite in place. Any other
    // error, such as ENOSPC or ENOTDIR, fails the save.
    if (errno != EACCES && errno != EROFS && errno != EPERM) return false;
    // r+b neither creates nor truncates, so a file that does not exist yet cannot be written this
    // way. The ftruncate below then cuts any old tail that is longer than the new text.
    std::FILE *file = std::fopen(target.c_str(), "r+b");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) == 0 && ftruncate(fileno(file), static_cast<off_t>(bytes.size())) == 0;
    return std::fclose(file) == 0 && written;
  }
  // The replacement keeps the permissions of the file it replaces; a new
  // file gets the usual ones.
  struct stat existing {};
  mode_t mode = 0644;
  if (stat(target.c_str(), &existing) == 0) mode = existing.st_mode & 07777;
  bool written = fchmod(fd, mode) == 0;
  for (size_t at = 0; written && at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) written = false;
    else at += static_cast<size_t>(n);
  }
  // The data reach the disk before the rename, so the swap does not put an incompletely written
  // file under the name.
  written = written && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (written && rename(temporary.c_str(), target.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

}  // namespace

std::u16string DecodeLocalBytes(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t cp = 0;
    const size_t length = DecodeUtf8Sequence(bytes, cp);
    if (length == 0) {
      // Bytes below 0x80 always decode, so an invalid byte is 0x80 or above and lands in
      // U+DC80..U+DCFF; for example, 0xE9 becomes U+DCE9. Only that one byte is consumed, and
      // decoding resumes at the next byte.
      text += static_cast<char16_t>(0xDC00 | static_cast<unsigned char>(bytes[0]));
      bytes.remove_prefix(1);
      continue;
    }
    // Code points past U+FFFF become a surrogate pair. For example, U+1F600 less 0x10000 is
    // 0xF600, which gives D83D then DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      text += static_cast<char16_t>(0xD800 | (cp >> 10));
      text += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    } else {
      text += static_cast<char16_t>(cp);
    }
    bytes.remove_prefix(length);
  }
  return text;
}

std::string EncodeLocalBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (low && unit >= 0xDC80 && unit <= 0xDCFF) {
      bytes += static_cast<char>(unit & 0xFF);  // a byte that was not valid UTF-8
    } else if (high || low) {
      bytes += '?';  // no byte sequence stands for it: the character set's default character
    } else {
      AppendUtf8(bytes, unit);
    }
  }
  return bytes;
}

TIniText LoadIniText(const std::string &fileName) {
  TIniText text;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return text;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string_view view(bytes);
  std::u16string decoded;
  // The UTF-16 marks are tested before the UTF-8 one. With no mark at all, the encoding stays Ansi
  // and the bytes are read as UTF-8.
  if (view.starts_with("\xFF\xFE")) {
    text.Encoding = TIniEncoding::Utf16LE;
    decoded = DecodeUtf16(view.substr(2), false);
  } else if (view.starts_with("\xFE\xFF")) {
    text.Encoding = TIniEncoding::Utf16BE;
    decoded = DecodeUtf16(view.substr(2), true);
  } else if (view.starts_with("\xEF\xBB\xBF")) {
    text.Encoding = TIniEncoding::Utf8Bom;
    decoded = DecodeLocalBytes(view.substr(3));
  } else {
    decoded = DecodeLocalBytes(view);
  }
  text.Lines = SplitLines(decoded, text.CrLf);
  return text;
}

bool SaveIniText(const std::string &fileName, const TIniText &text) {
  std::u16string joined;
  for (const auto &line : text.Lines) {
    joined += line;
    joined += text.CrLf ? u"\r\n" : u"\n";
  }
  std::string bytes;
  switch (text.Encoding) {
    case TIniEncoding::Ansi: bytes = EncodeLocalBytes(joined); break;
    case TIniEncoding::Utf8Bom: bytes = "\xEF\xBB\xBF" + EncodeLocalBytes(joined); break;
    case TIniEncoding::Utf16LE: bytes = "\xFF\xFE" + EncodeUtf16(joined, false); break;
    case TIniEncoding::Utf16BE: bytes = "\xFE\xFF" + EncodeUtf16(joined, true); break;
  }
  return ReplaceFileContents(fileName, bytes);
}

}  // namespace kestrin
