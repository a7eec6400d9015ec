// The text of an INI file as lines, with the encoding and line ends it was
// read in, so that writing it back keeps both.
#pragma once

#include <string>
#include <vector>

namespace kestrin {

enum class TIniEncoding {
  Ansi,       // the locale's character set (UTF-8 here), no byte-order mark
  Utf8Bom,    // UTF-8 with its byte-order mark
  Utf16LE,    // UTF-16 little-endian with byte-order mark
  Utf16BE,    // UTF-16 big-endian with byte-order mark
};

struct TIniText {
  TIniEncoding Encoding = TIniEncoding::Ansi;
  bool CrLf = true;  // a new file gets CR LF line ends, as the profile service writes them
  std::vector<std::u16string> Lines;
};

// Reads a file; a missing or unreadable file reads as empty text.
TIniText LoadIniText(const std::string &fileName);

// Writes the whole text back; false when the file cannot be written.
bool SaveIniText(const std::string &fileName, const TIniText &text);

// Conversion between the system's bytes and UTF-16 without loss: a byte that
// is not part of valid UTF-8 becomes the lone surrogate U+DC80..U+DCFF and
// turns back into that same byte.
std::u16string DecodeLocalBytes(std::string_view bytes);
std::string EncodeLocalBytes(std::u16string_view text);

}  // namespace kestrin
