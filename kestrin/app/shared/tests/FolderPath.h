#pragma once
// A folder path in this platform's form, as a picker gives it: "/music/" or
// "C:\music\".
#include <string>
#include <string_view>

inline std::u16string Folder(std::u16string_view name) {
#ifdef _WIN32
  return u"C:\\" + std::u16string(name) + u"\\";
#else
  return u"/" + std::u16string(name) + u"/";
#endif
}
