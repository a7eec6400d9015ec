#pragma once
// Names for the mode "Decode UTF-8 sequences", shared by the engine's tests
// and kestrin-cli's tests on a real tree. Names are the bytes on disk; bytes
// that are not UTF-8 (the last group) must come out as they went in.

#include <string>
#include <vector>

namespace kestrin::testing {

struct Utf8EscapeCase {
  std::string input;   // the name on disk
  std::string kept;    // decoded with "Use unicode characters" on
  std::string folded;  // decoded with it off (the accents of the fixed list folded)
};

// The run refuses a decoded name with '/' or a C1 control, and the entry keeps
// its name. C1 controls (U+0080..U+009F, which the narrow rule gives for
// %80..%9F) are "\xC2\x80".."\xC2\x9F" in UTF-8.
inline bool RefusedByTheRun(const Utf8EscapeCase &c) {
  if (c.kept.find('/') != std::string::npos) return true;
  for (size_t at = c.kept.find('\xC2'); at != std::string::npos; at = c.kept.find('\xC2', at + 1))
    if (at + 1 < c.kept.size() && (static_cast<unsigned char>(c.kept[at + 1]) & 0xE0) == 0x80) return true;
  return false;
}

inline const std::vector<Utf8EscapeCase> &Utf8EscapeCases() {
  static const std::vector<Utf8EscapeCase> cases = {
      // Two-, three- and four-byte sequences, either case of hex digits.
      {"Caf%C3%A9.mp3", "Caf\u00E9.mp3", "Cafe.mp3"},
      {"%C3%89t%C3%A9", "\u00C9t\u00E9", "Ete"},  // %89 alone would be U+0089
      {"%c3%a1rv%c3%adz", "\u00E1rv\u00EDz", "arv\u00EDz"},
      {"%C3%95rs", "\u00D5rs", "\u00D6rs"},
      {"d%E2%80%99apr%C3%A8s.txt", "d\u2019apr\u00E8s.txt", "d\u2019apr\u00E8s.txt"},
      {"%E6%97%A5%E6%9C%AC.pdf", "\u65E5\u672C.pdf", "\u65E5\u672C.pdf"},
      {"%F0%9F%8E%B5 song", "\U0001F3B5 song", "\U0001F3B5 song"},
      // Cut short: what is not one whole sequence follows the narrow rule.
      {"Caf%C3", "Caf%C3", "Caf%C3"},
      {"%E2%80.txt", "%E2\u0080.txt", "%E2\u0080.txt"},
      {"%F0%9F%8E", "%F0\u009F\u008E", "%F0\u009F\u008E"},
      {"%C3x%A9", "%C3x%A9", "%C3x%A9"},
      {"%C3%41", "%C3A", "%C3A"},
      // Overlong forms, surrogates, beyond U+10FFFF, lone continuation bytes.
      {"%C0%AF", "%C0%AF", "%C0%AF"},
      {"%E0%80%AF", "%E0\u0080%AF", "%E0\u0080%AF"},
      {"%ED%A0%80", "%ED%A0\u0080", "%ED%A0\u0080"},
      {"%ED%B3%A9", "%ED%B3%A9", "%ED%B3%A9"},  // would be the stand-in of a raw byte
      {"%F4%90%80%80", "%F4\u0090\u0080\u0080", "%F4\u0090\u0080\u0080"},
      {"%A9x", "%A9x", "%A9x"},
      {"%89x", "\u0089x", "\u0089x"},
      // Mixed with other escapes, valid and not.
      {"Caf%C3%A9%20au%20lait", "Caf\u00E9 au lait", "Cafe au lait"},
      {"%C3%A9%4G", "\u00E9%4G", "e%4G"},  // invalid escape after the sequence
      {"%C3%4G", "%C3%4G", "%C3%4G"},      // invalid escape inside it
      {"%%C3%A9", "%\u00E9", "%e"},
      {"%C3%A9%", "\u00E9%", "e%"},
      {"%25C3%25A9", "%C3%A9", "%C3%A9"},  // one pass: decoded escapes stay
      {"caf%C3%A9%2Fx", "caf\u00E9/x", "cafe/x"},
      // Bytes that are not UTF-8 stay the same bytes; they never join escapes.
      {"caf\xE9%C3%A9", "caf\xE9\u00E9", "caf\xE9" "e"},
      {"\xC3%A9", "\xC3%A9", "\xC3%A9"},
      {"%C3\xA9", "%C3\xA9", "%C3\xA9"},
      {"\xE2\x80%99", "\xE2\x80\u0099", "\xE2\x80\u0099"},
  };
  return cases;
}

}  // namespace kestrin::testing
