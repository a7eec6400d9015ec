// The main window's settings: what the settings file keeps, under which
// sections and keys, in which order, and what a missing value means. Each
// view reads them once when its window is shown and writes them once, whole,
// when it closes; the store below the view does the file work (our own INI
// module on Linux, the profile-string service on Windows).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

inline constexpr std::u16string_view WindowSection = u"Window";
inline constexpr std::u16string_view SettingsSection = u"Settings";
inline constexpr std::u16string_view FolderListSection = u"Folder list";
inline constexpr std::u16string_view TopKey = u"Top";
inline constexpr std::u16string_view LeftKey = u"Left";
inline constexpr std::u16string_view WidthKey = u"Width";
inline constexpr std::u16string_view HeightKey = u"Height";
inline constexpr std::u16string_view FolderListHeightKey = u"Folder list height";
inline constexpr std::u16string_view RecourseKey = u"Recourse subfolders";
inline constexpr std::u16string_view UnicodeKey = u"Use unicode characters";
inline constexpr std::u16string_view TestModeKey = u"Test mode only";
// Written only once the option has been switched on, so that the file of a
// user who never used it stays as it always was.
inline constexpr std::u16string_view DecodeUtf8Key = u"Decode UTF-8 sequences";

// "Folder name " followed by n in decimal.
std::u16string FolderKey(size_t n);

struct TWindowSettings {
  int32_t Top = 0, Left = 0, Width = 0, Height = 0;  // the window's frame
  int32_t FolderListHeight = 0;
  bool RecourseSubfolders = true;
  bool UseUnicodeCharacters = false;
  bool TestModeOnly = false;
  bool DecodeUtf8Sequences = false;
  // Whether the file holds the UTF-8 key (it is then always written back).
  bool DecodeUtf8Listed = false;
  // The folder list in order, as read (the view's AddFolder judges each).
  std::vector<std::u16string> Folders;
  // Values of the folder list cut short on reading: never listed, since a
  // cut path names another folder; the view tells the user.
  std::vector<std::u16string> CutFolders;
  // Paths of the file's folder list that the window does not list (relative,
  // holding a control character, too long): written back after the listed
  // ones, so that the file keeps what the user put there.
  std::vector<std::u16string> KeptFolders;
};

// A window's frame, or a screen's work area, in screen pixels.
struct TScreenRect {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TScreenRect &) const = default;
};

// The saved frame brought onto the work area of the screen it is shown on,
// as desktop programs do: no wider or taller than the work area, and moved
// (by as little as it takes) so that the whole frame lies on it. A frame on
// the work area already stays as it is; a size of 0 or less is left to the
// view's minimum size.
TScreenRect ClampToWorkArea(const TScreenRect &frame, const TScreenRect &workArea);

// Where the settings come from.
class TSettingsSource {
 public:
  virtual ~TSettingsSource() = default;
  // The value of the key, or nothing when it is missing. `cut` is set when
  // the value was longer than the store reads and so was cut.
  virtual std::optional<std::u16string> ReadValue(std::u16string_view section, std::u16string_view key,
                                                  bool &cut) = 0;
};

// Where they go. A write that the store refuses throws; the view reports it.
class TSettingsTarget {
 public:
  virtual ~TSettingsTarget() = default;
  virtual void WriteValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) = 0;
  virtual void EraseSection(std::u16string_view section) = 0;
  virtual bool ValueExists(std::u16string_view section, std::u16string_view key) = 0;
};

// Reads every setting; a missing or unusable value keeps the one `current`
// holds (the window's state before reading). The folder list ends at the
// first missing or empty key.
TWindowSettings ReadWindowSettings(TSettingsSource &source, const TWindowSettings &current);

// The settings' folder list as the window takes it: the paths to add, and
// in `refusedMessages` the refused-path message of each path the list
// refuses (not a full path, holding a control character, too long for the
// system) or that was cut when it was read, since each would name another
// folder or none. The refused paths read whole go to `kept`, for the view to
// write back at close (TWindowSettings::KeptFolders).
std::vector<std::u16string> FoldersToList(const TWindowSettings &settings,
                                          std::vector<std::u16string> &refusedMessages,
                                          std::vector<std::u16string> *kept = nullptr);

// Writes every setting in the file's order: the window's five values, the
// options, then the folder list (Folders, then KeptFolders), whose section
// is erased first.
void WriteWindowSettings(TSettingsTarget &target, const TWindowSettings &settings);

}  // namespace kestrin
