// Encoding and saving of the text log on Windows: the ANSI code page, CR LF.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>

#include "control_characters.h"
#include "platform/file_system.h"
#include "platform/win32_paths.h"
#include "text_log.h"

namespace kestrin {

std::string EncodeForLocale(const std::u16string &line) {
  // An empty line returns at once, since WideCharToMultiByte fails on a length of zero.
  if (line.empty()) return {};
  const std::wstring wide = platform::Wide(line);
  // No flags and no default character given: what the code page cannot hold
  // becomes its own default character.
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  // When measuring fails, one '?' per UTF-16 unit keeps the line in the file at a plausible
  // length.
  if (length <= 0) return std::string(line.size(), '?');
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

std::optional<std::u16string> TextLog::SaveToFile(const std::u16string &path) const {
  bool alreadyExists = false;
  return Save(path, false, alreadyExists);
}

std::optional<std::u16string> TextLog::SaveToNewFile(const std::u16string &path,
                                                     bool &alreadyExists) const {
  return Save(path, true, alreadyExists);
}

std::optional<std::u16string> TextLog::Save(const std::u16string &path, bool mustBeNew,
                                            bool &alreadyExists) const {
  const auto failure = [&](DWORD error) {
    return u"Cannot create file \"" + path + u"\". " + platform::ErrorText(static_cast<int>(error));
  };
  alreadyExists = false;
  // An empty path is refused with ERROR_PATH_NOT_FOUND without calling CreateFileW.
  if (path.empty()) return failure(ERROR_PATH_NOT_FOUND);
  // CREATE_NEW fails when the name exists, while CREATE_ALWAYS truncates an existing file;
  // FILE_SHARE_READ lets others read while it is open.
  const HANDLE file = CreateFileW(platform::ToWin32Path(path).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ, nullptr, mustBeNew ? CREATE_NEW : CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    alreadyExists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return failure(error);
  }
  // The whole file is built in memory first, so the write loop below only has to deal with byte
  // counts.
  std::string bytes;
  for (const std::u16string &line : lines_) {
    bytes += EncodeForLocale(ShowControlCharacters(line));
    bytes += "\r\n";
  }
  DWORD error = ERROR_SUCCESS;
  for (size_t done = 0; done < bytes.size();) {
    // Each call writes at most 1 MiB (1 << 20 bytes), so the DWORD cast never truncates; for
    // example, 2.5 MiB goes out as 1 MiB, 1 MiB and 0.5 MiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    // A call that writes zero bytes counts as a failure, so the loop cannot spin forever.
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      error = GetLastError();
      // ERROR_WRITE_FAULT replaces a missing error code, so the failure is still reported.
      if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
      break;
    }
    done += written;
  }
  // The handle is always closed; a close error is reported only when no write error came first.
  if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
  if (error != ERROR_SUCCESS) return failure(error);
  return std::nullopt;
}

}  // namespace kestrin

#endif  // _WIN32
