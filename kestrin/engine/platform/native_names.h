#pragma once
// File names between the system's bytes and the engine's UTF-16, without loss.
//
// Valid UTF-8 becomes the matching UTF-16. Every byte that is not part of a
// valid UTF-8 sequence becomes one lone surrogate U+DC80..U+DCFF and turns back
// into that same byte, so any name the file system hands out can be decoded,
// shown and renamed, whatever bytes it holds.

#include <string>
#include <string_view>

namespace kestrin::platform {

// System bytes -> UTF-16 (never fails).
std::u16string FromNativeName(std::string_view bytes);
// The same, appended to out.
void AppendFromNativeName(std::string_view bytes, std::u16string &out);

// UTF-16 -> system bytes. Lone surrogates U+DC80..U+DCFF become the byte they
// stand for; any other lone surrogate is written in its three-byte form.
std::string ToNativeName(std::u16string_view name);

// UTF-16 from a plain ASCII/UTF-8 literal, for building texts.
inline std::u16string Utf16(std::string_view utf8) { return FromNativeName(utf8); }
// UTF-16 -> UTF-8 for printing and comparing in tests (same as ToNativeName).
inline std::string Utf8(std::u16string_view text) { return ToNativeName(text); }

}  // namespace kestrin::platform
