/*
 * Reads and writes an INI-style settings file line by line: each call loads the whole text, finds
 * a [section] and then a key inside it by ASCII case-blind name, and writes save the whole text
 * back. Values are trimmed, lose one pair of matching quotes and are cut to MaxValueLength. A
 * failed save, or a section, key or value holding a line break, throws EIniFileException.
 */
#include "IniFile.h"

#include <optional>

#include "IniText.h"

namespace kestrin {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Strips spaces and tabs from both ends, and also a trailing carriage return, so a CRLF line
// "[Window] \r" reads as "[Window]".
std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == u'\r')) s.remove_suffix(1);
  return s;
}

bool HasLineBreak(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

// Only ASCII letters fold, so "Top" and "TOP" match while other letters must match exactly.
char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::u16string_view> SectionOf(std::u16string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != u'[') return std::nullopt;
  const size_t close = line.find(u']');
  // Without a closing bracket the rest of the line is the name, so "[Window" gives Window; text
  // after a closing bracket is ignored.
  return Trim(line.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1));
}

std::u16string_view KeyOf(std::u16string_view line) {
  const size_t eq = line.find(u'=');
  // A line without = is all key, since substr up to npos takes the whole line.
  return Trim(line.substr(0, eq));
}

// Where a section's lines are: the header's index and one past its last line.
struct TSectionSpan {
  size_t Header, End;
};

std::optional<TSectionSpan> FindSection(const TIniText &text, std::u16string_view section, size_t from = 0) {
  for (size_t i = from; i < text.Lines.size(); ++i) {
    const auto name = SectionOf(text.Lines[i]);
    if (!name || !SameName(*name, section)) continue;
    // The span runs up to the next section header or the end of the text, so blank lines before
    // the next header belong to this section.
    size_t end = i + 1;
    while (end < text.Lines.size() && !SectionOf(text.Lines[end])) ++end;
    return TSectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const TIniText &text, TSectionSpan span, std::u16string_view key) {
  for (size_t i = span.Header + 1; i < span.End; ++i) {
    const std::u16string_view line = text.Lines[i];
    if (Trim(line).empty()) continue;
    if (SameName(KeyOf(line), key)) return i;
  }
  return std::nullopt;
}

std::u16string ValueOf(std::u16string_view line) {
  const size_t eq = line.find(u'=');
  if (eq == std::u16string_view::npos) return {};
  std::u16string_view value = Trim(line.substr(eq + 1));
  // One pair of matching quotes is stripped: "a b" gives a b, but a lone quote or a mismatched
  // pair such as "x' stays.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::u16string(value.substr(0, TIniFile::MaxValueLength));
}

std::u16string ToDecimal(int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

EIniFileException::EIniFileException(const std::string &fileName)
    : std::runtime_error("Unable to write to " + fileName), FileName_(fileName) {}

// Accepts an optional sign, then decimal or 0x hex; on failure it returns false and leaves value
// as it was.
bool ParseProfileInteger(std::u16string_view text, int32_t &value) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  int64_t magnitude = 0;
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    // Up to eight hexadecimal digits; the top bit makes the value negative.
    text.remove_prefix(2);
    if (text.size() > 8) return false;
    for (char16_t c : text) {
      const int digit = HexDigit(c);
      if (digit < 0) return false;
      magnitude = magnitude * 16 + digit;
    }
    // The digits are taken as a 32-bit pattern, so 0xFFFFFFFF gives -1 and 0x80000000 gives
    // INT32_MIN.
    const auto bits = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    value = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(bits)) : bits;
    return true;
  }
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    magnitude = magnitude * 10 + (c - u'0');
    // Stops once past 2147483648, the largest magnitude an int32 can have, so long digit strings
    // cannot overflow int64.
    if (magnitude > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) magnitude = -magnitude;
  if (magnitude > INT32_MAX || magnitude < INT32_MIN) return false;
  value = static_cast<int32_t>(magnitude);
  return true;
}

std::u16string TIniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                    std::u16string_view defaultValue) const {
  const TIniText text = LoadIniText(FileName_);
  const auto span = FindSection(text, section);
  if (span) {
    if (const auto line = FindKey(text, *span, key)) return ValueOf(text.Lines[*line]);
  }
  return std::u16string(defaultValue.substr(0, MaxValueLength));
}

int32_t TIniFile::ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const {
  int32_t value = defaultValue;
  // An absent key reads as empty, which fails to parse and so returns the default; a present value
  // such as 12abc does the same.
  if (!ParseProfileInteger(ReadString(section, key, u""), value)) return defaultValue;
  return value;
}

bool TIniFile::ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const {
  // Any non-zero integer reads as true, such as 2 or 0x10; text that is not a number keeps the
  // default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(std::u16string_view section, std::u16string_view key) const {
  const TIniText text = LoadIniText(FileName_);
  const auto span = FindSection(text, section);
  return span && FindKey(text, *span, key);
}

void TIniFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  // Checked before loading, so a line break in any part throws and leaves the file as it was.
  for (const std::u16string_view part : {section, key, value})
    if (HasLineBreak(part)) throw EIniFileException(FileName_);
  TIniText text = LoadIniText(FileName_);
  std::u16string line(key);
  line += u'=';
  line += value;
  if (const auto span = FindSection(text, section)) {
    if (const auto at = FindKey(text, *span, key)) {
      text.Lines[*at] = line;
    } else {
      // After the section's last non-blank line, so blank lines between
      // sections stay where they are.
      size_t insertAt = span->End;
      while (insertAt > span->Header + 1 && Trim(text.Lines[insertAt - 1]).empty()) --insertAt;
      text.Lines.insert(text.Lines.begin() + static_cast<ptrdiff_t>(insertAt), line);
    }
  } else {
    // Built by appending: g++ 12 at -O3 warns falsely on "[" + string.
    std::u16string header(u"[");
    header.append(section).append(u"]");
    // A missing section is appended at the end of the text together with its one key.
    text.Lines.push_back(std::move(header));
    text.Lines.push_back(line);
  }
  if (!SaveIniText(FileName_, text)) throw EIniFileException(FileName_);
}

void TIniFile::WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value) {
  WriteString(section, key, ToDecimal(value));
}

void TIniFile::WriteBool(std::u16string_view section, std::u16string_view key, bool value) {
  WriteString(section, key, value ? u"1" : u"0");
}

void TIniFile::EraseSection(std::u16string_view section) {
  TIniText text = LoadIniText(FileName_);
  bool erased = false;
  // Repeats until none is left, so every section of that name goes, header and lines alike.
  while (const auto span = FindSection(text, section)) {
    text.Lines.erase(text.Lines.begin() + static_cast<ptrdiff_t>(span->Header),
                     text.Lines.begin() + static_cast<ptrdiff_t>(span->End));
    erased = true;
  }
  // Nothing is saved when no such section exists, so the file is left alone then.
  if (erased && !SaveIniText(FileName_, text)) throw EIniFileException(FileName_);
}

}  // namespace kestrin
