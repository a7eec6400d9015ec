#include "ProfileSettings.h"

#include <windows.h>

#include <algorithm>
#include "platform/win32_paths.h"

namespace {

// Room for the longest path Windows has ("\\?\" paths) and its NUL.
constexpr DWORD ValueBufferSize = 32768;

using kestrin::platform::Wide;

bool SameKey(const std::wstring &a, const std::wstring &b) {
  return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

const std::vector<std::wstring> &TProfileSettingsReader::KeysOf(const std::wstring &section) {
  if (KeysSection_ == section && !Keys_.empty()) return Keys_;
  KeysSection_ = section;
  Keys_.clear();
  // The key names of the section, one after the other, ended by an empty one;
  // the buffer grows until they all fit.
  for (DWORD size = 4096;; size *= 4) {
    std::wstring names(size, L'\0');
    const DWORD length = GetPrivateProfileStringW(section.c_str(), nullptr, L"", names.data(), size, FileName_.c_str());
    if (length + 2 >= size && size < (1u << 26)) continue;
    for (size_t at = 0; at < length && names[at];) {
      const size_t end = names.find(L'\0', at);
      Keys_.push_back(names.substr(at, end - at));
      at = end + 1;
    }
    break;
  }
  return Keys_;
}

std::optional<std::u16string> TProfileSettingsReader::ReadValue(std::u16string_view section, std::u16string_view key,
                                                                bool &cut) {
  cut = false;
  const std::wstring wideSection = Wide(section), wideKey = Wide(key);
  const auto &keys = KeysOf(wideSection);
  if (std::none_of(keys.begin(), keys.end(), [&](const std::wstring &k) { return SameKey(k, wideKey); }))
    return std::nullopt;
  std::wstring value(ValueBufferSize, L'\0');
  const DWORD length = GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), L"", value.data(),
                                                ValueBufferSize, FileName_.c_str());
  cut = length >= ValueBufferSize - 1;
  value.resize(length);
  return std::u16string(value.begin(), value.end());
}

TProfileSettingsWriter::TProfileSettingsWriter(std::wstring fileName)
    : FileName_(std::move(fileName)), Temporary_(FileName_ + L".new") {
  // A settings file the user made read-only is not replaced, whatever the
  // file system would allow.
  const DWORD attributes = GetFileAttributesW(FileName_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) throw EProfileWriteError();
  DeleteFileW(Temporary_.c_str());
  // A copy of the file keeps its encoding and whatever else it holds; a new
  // file starts as UTF-16 (a byte-order mark alone), which the service then
  // keeps, so that names outside the ANSI code page survive.
  if (!CopyFileW(FileName_.c_str(), Temporary_.c_str(), FALSE)) {
    if (GetFileAttributesW(FileName_.c_str()) != INVALID_FILE_ATTRIBUTES) throw EProfileWriteError();
    const HANDLE file = CreateFileW(Temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) throw EProfileWriteError();
    const unsigned char mark[] = {0xFF, 0xFE};
    DWORD written = 0;
    const bool ok = WriteFile(file, mark, sizeof mark, &written, nullptr) && written == sizeof mark;
    CloseHandle(file);
    if (!ok) throw EProfileWriteError();
  }
  // A read-only settings file is copied read-only; the copy must be writable.
  SetFileAttributesW(Temporary_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TProfileSettingsWriter::~TProfileSettingsWriter() {
  if (!Committed_) DeleteFileW(Temporary_.c_str());
}

void TProfileSettingsWriter::WriteValue(std::u16string_view section, std::u16string_view key,
                                        std::u16string_view value) {
  if (value.find_first_of(u"\r\n") != std::u16string_view::npos) throw EProfileWriteError();
  const std::wstring wideSection = Wide(section);
  if (!FolderSection_.empty() && SameKey(wideSection, FolderSection_)) {
    FolderValues_.emplace_back(Wide(key), Wide(value));
    return;
  }
  if (!WritePrivateProfileStringW(wideSection.c_str(), Wide(key).c_str(), Wide(value).c_str(), Temporary_.c_str()))
    throw EProfileWriteError();
}

void TProfileSettingsWriter::EraseSection(std::u16string_view section) {
  if (!WritePrivateProfileStringW(Wide(section).c_str(), nullptr, nullptr, Temporary_.c_str()) &&
      GetLastError() != ERROR_SUCCESS && GetLastError() != ERROR_FILE_NOT_FOUND)
    throw EProfileWriteError();
  // The keys written after the erase form the section, written whole at the end.
  FolderSection_ = Wide(section);
  FolderValues_.clear();
}

bool TProfileSettingsWriter::ValueExists(std::u16string_view section, std::u16string_view key) {
  bool cut = false;
  return TProfileSettingsReader(Temporary_).ReadValue(section, key, cut).has_value();
}

void TProfileSettingsWriter::Commit() {
  if (!FolderSection_.empty() && !FolderValues_.empty()) {
    std::wstring lines;
    for (const auto &[key, value] : FolderValues_) lines += key + L'=' + value + L'\0';
    lines += L'\0';
    if (!WritePrivateProfileSectionW(FolderSection_.c_str(), lines.c_str(), Temporary_.c_str()))
      throw EProfileWriteError();
  }
  // The service may keep the file in memory: this makes it write it out.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, Temporary_.c_str());
  if (!MoveFileExW(Temporary_.c_str(), FileName_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw EProfileWriteError();
  Committed_ = true;
}
