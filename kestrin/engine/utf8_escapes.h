#pragma once
// Runs of percent escapes that spell one UTF-8 character, as names saved from
// web addresses carry their non-ASCII letters ("Caf%C3%A9" for "Café").

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrin {

// If the escapes from `at` on (each a percent sign and two hexadecimal digits,
// either case) form one well-formed UTF-8 sequence, appends its character to
// `out` (one UTF-16 code unit, or a surrogate pair above U+FFFF) and returns
// the number of code units the run takes in `name`; otherwise returns 0 and
// leaves `out` alone.
//
// Well-formed means two to four bytes, a lead byte C2..F4 followed by the
// right number of continuation bytes 80..BF, no overlong form, no surrogate
// (U+D800..U+DFFF) and nothing above U+10FFFF. The surrogates matter beyond
// the rule: U+DC80..U+DCFF stand for raw bytes of names that are not UTF-8,
// so an escaped one would turn into a bare byte on disk.
size_t DecodeUtf8EscapeRun(std::u16string_view name, size_t at, std::u16string &out);

}  // namespace kestrin
