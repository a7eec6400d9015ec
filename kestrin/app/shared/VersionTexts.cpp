/*
 * Reads named string values from a program file's version resource and turns them into the texts
 * the window shows. On Windows, ReadVersionValue loads the file's whole version block and queries
 * one string path in it. On other systems it looks the same path up in the map that
 * ReadVersionResource builds from the ELF section. GetFileVersionString and GetFileDescription
 * fall back to fixed text or the bare file name, and DescriptionAndVersion joins the two.
 */
#include "VersionTexts.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <unistd.h>

#include "VersionResource.h"
#include "platform/native_names.h"
#endif

#include "platform/file_system.h"

namespace kestrin {

namespace {

const std::u16string StringTable = u"StringFileInfo\\040904E4\\";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Walks back from the end to the last path delimiter and keeps what follows, so "/opt/k/kestrin"
// gives "kestrin". A path with no delimiter comes back whole.
std::u16string FileNameOnly(const std::u16string &path) {
  size_t at = path.size();
  while (at > 0 && !platform::IsPathDelimiter(path[at - 1])) --at;
  return path.substr(at);
}

}  // namespace

#ifdef _WIN32

std::optional<std::u16string> ReadVersionValue(const std::u16string &fileName, std::u16string_view name) {
  // Copies each UTF-16 unit into a wchar_t, which is 16 bits on Windows.
  const std::wstring file(fileName.begin(), fileName.end());
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return std::nullopt;
  // The leading backslash makes the query start at the block's root, for example
  // "\StringFileInfo\040904E4\FileVersion".
  const std::u16string query = u"\\" + StringTable + std::u16string(name);
  const std::wstring wideQuery(query.begin(), query.end());
  void *value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), wideQuery.c_str(), &value, &length) || !value) return std::nullopt;
  // For a string value the length counts characters, and it may include the terminating NUL, which
  // the loop below drops.
  std::u16string text(static_cast<const char16_t *>(value), length);
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

std::u16string ProgramFileName() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return std::u16string(path.begin(), path.end());
}

#else

std::optional<std::u16string> ReadVersionValue(const std::u16string &fileName, std::u16string_view name) {
  const auto values = ReadVersionResource(platform::ToNativeName(fileName));
  if (!values) return std::nullopt;
  const auto found = values->find(platform::ToNativeName(StringTable + std::u16string(name)));
  if (found == values->end()) return std::nullopt;
  return platform::FromNativeName(found->second);
}

std::u16string ProgramFileName() {
  std::string path(4096, '\0');
  // readlink writes no terminating NUL and returns -1 on failure, so the path is cut to the
  // returned length, or to nothing on failure.
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  path.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return platform::FromNativeName(path);
}

#endif

std::u16string GetFileVersionString(const std::u16string &fileName) {
  return ReadVersionValue(fileName, u"FileVersion").value_or(u"unknown version");
}

std::u16string GetFileDescription(const std::u16string &fileName) {
  const std::u16string description = ReadVersionValue(fileName, u"FileDescription").value_or(u"");
  // A description made only of blanks counts as none.
  for (char16_t c : description)
    if (!IsBlank(c)) return description;
  return FileNameOnly(fileName);
}

std::u16string DescriptionAndVersion(const std::u16string &fileName) {
  return GetFileDescription(fileName) + u' ' + GetFileVersionString(fileName);
}

}  // namespace kestrin
