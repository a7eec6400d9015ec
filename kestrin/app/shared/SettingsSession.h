// TSettingsSession: the main window's settings file over one showing of the
// window. Read once when the window is shown (the settings to apply and the
// folders to list, with one error text for the folders refused), written
// once, whole, when it closes: gathered from the window, the settings
// folder created first (an installed program's first close finds none), and
// one error text when the file cannot be written. The window closes all the
// same; the file itself stays as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FolderList.h"
#include "WindowSettings.h"

namespace kestrin {

// The file work below the session: our own INI module on Linux, the
// profile-string service on Windows.
class TSettingsStore {
 public:
  virtual ~TSettingsStore() = default;
  virtual TSettingsSource &Reader() = 0;
  // Writes the settings whole through `write`; false when the file cannot
  // be written (it then stays as it was).
  virtual bool Write(const std::function<void(TSettingsTarget &)> &write) = 0;
};

// The line break between the messages of one error box on this platform.
#ifdef _WIN32
inline constexpr std::u16string_view MessageLineBreak = u"\r\n";
#else
inline constexpr std::u16string_view MessageLineBreak = u"\n";
#endif

class TSettingsSession {
 public:
  explicit TSettingsSession(std::u16string fileName) : FileName_(std::move(fileName)) {}

  const std::u16string &FileName() const { return FileName_; }

  struct TShown {
    TWindowSettings Settings;            // to apply: frame, splitter, options
    std::vector<std::u16string> Folders;  // to add to the folder list, in order
    // The refused-path messages of the folders not listed, one a line.
    std::optional<std::u16string> RefusedFolders;
  };
  // Reads every setting; what is missing keeps `current`, the window as it
  // stands before reading.
  TShown Read(TSettingsStore &store, const TWindowSettings &current);

  // Writes `shown` (the window as it stands) with the folder list. Returns
  // the error box's text when the file could not be written.
  std::optional<std::u16string> Write(TSettingsStore &store, TWindowSettings shown, const TFolderList &folders);

 private:
  std::u16string FileName_;
  // Whether the file holds the UTF-8 key, which is then always written back.
  bool DecodeUtf8Listed_ = false;
  // The file's folder paths the list refused, written back at close.
  std::vector<std::u16string> KeptFolders_;
};

}  // namespace kestrin
