#include <gtest/gtest.h>

#include "platform/native_names.h"

namespace kestrin::platform {
namespace {

TEST(NativeNames, Utf8BecomesMatchingUtf16) {
  EXPECT_EQ(FromNativeName("My Song.mp3"), u"My Song.mp3");
  EXPECT_EQ(FromNativeName("\xC3\xA9t\xC3\xA9"), u"\u00E9t\u00E9");
  EXPECT_EQ(FromNativeName("\xE2\x82\xAC"), u"\u20AC");
  EXPECT_EQ(FromNativeName("\xF0\x9F\x8E\xB5"), u"\U0001F3B5");
  EXPECT_EQ(ToNativeName(u"\U0001F3B5\u00E9"), "\xF0\x9F\x8E\xB5\xC3\xA9");
}

TEST(NativeNames, InvalidBytesRoundTripAsLoneSurrogates) {
  const std::string cases[] = {
      "caf\xE9.mp3",            // Latin-1 byte
      "\xFF\xFE",               // never valid
      "\xC3",                   // cut sequence at the end
      "\xC3(",                  // lead without continuation
      "\xC0\xAF",               // overlong '/'
      "\xED\xA0\x80",           // encoded surrogate
      "\xF4\x90\x80\x80",       // beyond U+10FFFF
      "ok\x80\xBF\xC3\xA9\xE9", // stray continuations, then valid, then invalid
  };
  for (const std::string &bytes : cases) {
    const std::u16string name = FromNativeName(bytes);
    EXPECT_EQ(ToNativeName(name), bytes);
  }
  EXPECT_EQ(FromNativeName("caf\xE9"), u"caf\xDCE9");
}

}  // namespace
}  // namespace kestrin::platform
