/*
 * Converts file names between system bytes and UTF-16 without loss. Valid shortest-form UTF-8 is
 * decoded and written as UTF-16, with code points above U+FFFF split into surrogate pairs. Each
 * other byte becomes one lone surrogate, kRawByteBase plus that byte. ToNativeName reverses this:
 * such a surrogate is written back as its single byte, and anything else is written as UTF-8
 * through AppendUtf8.
 */
#include "platform/native_names.h"

#include <cstdint>

namespace kestrin::platform {
namespace {

// For example, the byte 0xFF becomes 0xDC00 + 0xFF = U+DCFF; bytes below 0x80 never take this
// form.
constexpr char16_t kRawByteBase = 0xDC00;  // U+DC80..U+DCFF carry bytes 0x80..0xFF

// Length of the valid UTF-8 sequence at bytes[i] and its code point; 0 when
// the byte there does not start a valid, shortest-form sequence.
size_t DecodeSequence(std::string_view bytes, size_t i, char32_t &code) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  size_t length;
  char32_t minimum;
  if (lead < 0x80) { code = lead; return 1; }
  // Leads 0xC0 and 0xC1 are refused because they could only start overlong two-byte forms, and
  // leads from 0xF5 up could only give code points above U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; minimum = 0x80; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; minimum = 0x800; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; minimum = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the name is refused, so each of its bytes is kept as a raw
  // byte.
  if (i + length > bytes.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = at(i + k);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // This refuses overlong forms: E0 80 80 decodes to 0, which is below the three-byte minimum of
  // 0x800.
  if (code < minimum || code > 0x10FFFF) return 0;
  if (code >= 0xD800 && code <= 0xDFFF) return 0;  // surrogates are not characters
  return length;
}

void AppendUtf8(std::string &out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

void AppendFromNativeName(std::string_view bytes, std::u16string &out) {
  // A name never takes more code units than it has bytes: room for all of
  // them is made once, and what is left over is cut off at the end.
  const size_t start = out.size();
  // A four-byte sequence gives two units, three bytes give one, and a raw byte gives one, so the
  // byte count is the most the name can need.
  out.resize(start + bytes.size());
  char16_t *next = out.data() + start;
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      *next++ = static_cast<char16_t>(byte);
      ++i;
      continue;
    }
    char32_t code = 0;
    const size_t length = DecodeSequence(bytes, i, code);
    if (length == 0) {
      *next++ = static_cast<char16_t>(kRawByteBase + byte);
      ++i;
    } else if (code >= 0x10000) {
      // For example, U+1F600 becomes 0xF600 here, giving the high unit 0xD800 + 0x3D = 0xD83D and
      // the low unit 0xDC00 + 0x200 = 0xDE00.
      code -= 0x10000;
      *next++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *next++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
      i += length;
    } else {
      *next++ = static_cast<char16_t>(code);
      i += length;
    }
  }
  out.resize(static_cast<size_t>(next - out.data()));
}

std::u16string FromNativeName(std::string_view bytes) {
  std::u16string out;
  AppendFromNativeName(bytes, out);
  return out;
}

std::string ToNativeName(std::u16string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < name.size() &&
               name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      // Only a high surrogate directly followed by a low one is joined into a code point; a lone
      // high surrogate falls through to AppendUtf8.
      const char32_t code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (name[i + 1] - 0xDC00);
      AppendUtf8(out, code);
      ++i;
    } else if (unit >= kRawByteBase + 0x80 && unit <= kRawByteBase + 0xFF) {
      out += static_cast<char>(unit - kRawByteBase);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace kestrin::platform
