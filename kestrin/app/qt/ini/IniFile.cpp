/*
 * An INI document held in memory as the lines of a TIniText. Sections and keys are found by
 * scanning the lines and comparing names with only ASCII letters folded. Values are read trimmed
 * and with one pair of quotes removed. Writes edit the line list in place and set Modified_, and
 * Save hands the whole text to SaveIniText, throwing EIniFileException when that fails.
 * TIniDocument loads the file once, when it is made. TIniFile makes a fresh TIniDocument for every
 * call, so each of its writes loads and saves the whole file.
 */
#include "IniFile.h"

#include <optional>

#include "IniText.h"

namespace kestrin {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == u'\r')) s.remove_suffix(1);
  return s;
}

bool HasLineBreak(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

// Only A to Z fold; every other character, accented letters included, must match exactly.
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
  // In "[Main]" the ']' is at index 5, so substr(1, 4) gives "Main"; when the ']' is missing, the
  // rest of the line is the name.
  return Trim(line.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1));
}

std::u16string_view KeyOf(std::u16string_view line) {
  const size_t eq = line.find(u'=');
  // A line with no '=' is all key, because npos takes the whole line.
  return Trim(line.substr(0, eq));
}

// Where a section's lines are: the header's index and one past its last line.
struct TSectionSpan {
  size_t Header, End;
};

// Returns the first matching section found from index from onwards; EraseSection calls this again
// and again to reach any duplicates.
std::optional<TSectionSpan> FindSection(const TIniText &text, std::u16string_view section, size_t from = 0) {
  for (size_t i = from; i < text.Lines.size(); ++i) {
    const auto name = SectionOf(text.Lines[i]);
    if (!name || !SameName(*name, section)) continue;
    size_t end = i + 1;
    while (end < text.Lines.size() && !SectionOf(text.Lines[end])) ++end;
    return TSectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const TIniText &text, TSectionSpan span, std::u16string_view key) {
  for (size_t i = span.Header + 1; i < span.End; ++i) {
    const std::u16string_view line = text.Lines[i];
    // Blank lines are skipped, since their empty key would otherwise match an empty key name.
    if (Trim(line).empty()) continue;
    // The first matching key wins; any later duplicate in the same section is never read or
    // rewritten.
    if (SameName(KeyOf(line), key)) return i;
  }
  return std::nullopt;
}

std::u16string ValueOf(std::u16string_view line) {
  const size_t eq = line.find(u'=');
  if (eq == std::u16string_view::npos) return {};
  std::u16string_view value = Trim(line.substr(eq + 1));
  // One pair of matching quotes is stripped: 'a b' gives a b, while 'a b" keeps both of its
  // quotes.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::u16string(value);
}

std::u16string ToDecimal(int32_t value) {
  // to_string yields only ASCII digits and '-', so widening it char by char is exact.
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}


}  // namespace

EIniFileException::EIniFileException(const std::string &fileName)
    : std::runtime_error("Unable to write to " + fileName), FileName_(fileName) {}

TIniDocument::TIniDocument(std::string fileName)
    : FileName_(std::move(fileName)), Text_(std::make_unique<TIniText>(LoadIniText(FileName_))) {}
TIniDocument::~TIniDocument() = default;
TIniDocument::TIniDocument(TIniDocument &&) noexcept = default;

std::optional<std::u16string> TIniDocument::ReadValue(std::u16string_view section, std::u16string_view key,
                                                      bool *cut) const {
  // Cleared first, so the flag never keeps a value from an earlier call when nothing is found.
  if (cut) *cut = false;
  const auto span = FindSection(*Text_, section);
  if (!span) return std::nullopt;
  const auto line = FindKey(*Text_, *span, key);
  if (!line) return std::nullopt;
  std::u16string value = ValueOf(Text_->Lines[*line]);
  // A longer value is cut to MaxValueLength characters, and the caller learns this through cut.
  if (value.size() > MaxValueLength) {
    value.resize(MaxValueLength);
    if (cut) *cut = true;
  }
  return value;
}

std::u16string TIniDocument::ReadString(std::u16string_view section, std::u16string_view key,
                                        std::u16string_view defaultValue) const {
  if (auto value = ReadValue(section, key)) return std::move(*value);
  // The default is cut to the same length a read value would be.
  return std::u16string(defaultValue.substr(0, MaxValueLength));
}

int32_t TIniDocument::ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const {
  int32_t value = defaultValue;
  // When ParseProfileInteger fails, the default is returned even if value was changed.
  if (!ParseProfileInteger(ReadString(section, key, u""), value)) return defaultValue;
  return value;
}

bool TIniDocument::ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const {
  // Any non-zero integer reads as true; a missing key reads through the default, passed as 1 or 0.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniDocument::ValueExists(std::u16string_view section, std::u16string_view key) const {
  const auto span = FindSection(*Text_, section);
  return span && FindKey(*Text_, *span, key);
}

void TIniDocument::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  for (const std::u16string_view part : {section, key, value})
    if (HasLineBreak(part)) throw EIniFileException(FileName_);
  TIniText &text = *Text_;
  // The key is written as given, untrimmed, so its case replaces the case of the line it
  // overwrites.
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
    text.Lines.push_back(std::move(header));
    text.Lines.push_back(line);
  }
  // Set on every write, even when the line comes out unchanged.
  Modified_ = true;
}

void TIniDocument::WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value) {
  WriteString(section, key, ToDecimal(value));
}

void TIniDocument::WriteBool(std::u16string_view section, std::u16string_view key, bool value) {
  WriteString(section, key, value ? u"1" : u"0");
}

void TIniDocument::EraseSection(std::u16string_view section) {
  TIniText &text = *Text_;
  // Each pass searches again from the top, so every section of that name goes, header and all of
  // its lines.
  while (const auto span = FindSection(text, section)) {
    text.Lines.erase(text.Lines.begin() + static_cast<ptrdiff_t>(span->Header),
                     text.Lines.begin() + static_cast<ptrdiff_t>(span->End));
    Modified_ = true;
  }
}

void TIniDocument::Save() const {
  if (!SaveIniText(FileName_, *Text_)) throw EIniFileException(FileName_);
}

// --- Key by key -------------------------------------------------------------

std::u16string TIniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                    std::u16string_view defaultValue) const {
  // Each read loads the whole file again, so it sees whatever the file holds at that moment.
  return TIniDocument(FileName_).ReadString(section, key, defaultValue);
}

int32_t TIniFile::ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const {
  return TIniDocument(FileName_).ReadInteger(section, key, defaultValue);
}

bool TIniFile::ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const {
  return TIniDocument(FileName_).ReadBool(section, key, defaultValue);
}

bool TIniFile::ValueExists(std::u16string_view section, std::u16string_view key) const {
  return TIniDocument(FileName_).ValueExists(section, key);
}

void TIniFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  TIniDocument document(FileName_);
  document.WriteString(section, key, value);
  // Saved even when nothing changed, unlike EraseSection below.
  document.Save();
}

void TIniFile::WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value) {
  WriteString(section, key, ToDecimal(value));
}

void TIniFile::WriteBool(std::u16string_view section, std::u16string_view key, bool value) {
  WriteString(section, key, value ? u"1" : u"0");
}

void TIniFile::EraseSection(std::u16string_view section) {
  TIniDocument document(FileName_);
  document.EraseSection(section);
  // Saved only when a section was removed, so erasing a section that is not there leaves the file
  // untouched.
  if (document.Modified()) document.Save();
}

}  // namespace kestrin
