/*
 * Converts between TWindowSettings and a store of section, key and text values. It also checks the
 * saved folders and the saved frame against what the window accepts. ReadWindowSettings reads each
 * value through TSettingsSource and keeps the value in `current` when a key is missing, cut or not
 * an integer. WriteWindowSettings writes everything back under the same keys and rebuilds the
 * folder list section. FoldersToList splits the read folders into paths to list and refusal
 * messages. ClampToWorkArea fits a frame onto a work area one axis at a time.
 */
#include "WindowSettings.h"

#include <algorithm>

#include "FolderListRules.h"
#include "ProfileInteger.h"

namespace kestrin {

namespace {

std::u16string Decimal(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// A cut value is refused even when what remains would parse, so a shortened number never replaces
// the current one.
int32_t ReadInteger(TSettingsSource &source, std::u16string_view section, std::u16string_view key,
                    int32_t current) {
  bool cut = false;
  const auto text = source.ReadValue(section, key, cut);
  int32_t value = current;
  if (!text || cut || !ParseProfileInteger(*text, value)) return current;
  return value;
}

bool ReadBool(TSettingsSource &source, std::u16string_view section, std::u16string_view key, bool current) {
  // Any nonzero integer reads as true, so "2" turns the option on.
  return ReadInteger(source, section, key, current ? 1 : 0) != 0;
}

}  // namespace

std::u16string FolderKey(size_t n) { return u"Folder name " + Decimal(static_cast<int64_t>(n)); }

TWindowSettings ReadWindowSettings(TSettingsSource &source, const TWindowSettings &current) {
  TWindowSettings settings;
  settings.Top = ReadInteger(source, WindowSection, TopKey, current.Top);
  settings.Left = ReadInteger(source, WindowSection, LeftKey, current.Left);
  settings.Width = ReadInteger(source, WindowSection, WidthKey, current.Width);
  settings.Height = ReadInteger(source, WindowSection, HeightKey, current.Height);
  settings.FolderListHeight = ReadInteger(source, WindowSection, FolderListHeightKey, current.FolderListHeight);
  settings.RecourseSubfolders = ReadBool(source, SettingsSection, RecourseKey, current.RecourseSubfolders);
  settings.UseUnicodeCharacters = ReadBool(source, SettingsSection, UnicodeKey, current.UseUnicodeCharacters);
  settings.TestModeOnly = ReadBool(source, SettingsSection, TestModeKey, current.TestModeOnly);
  bool cut = false;
  // Set whenever the key is present, even when its value does not parse, so the key is written
  // back.
  settings.DecodeUtf8Listed = source.ReadValue(SettingsSection, DecodeUtf8Key, cut).has_value();
  settings.DecodeUtf8Sequences = ReadBool(source, SettingsSection, DecodeUtf8Key, current.DecodeUtf8Sequences);
  // Keys are read from "Folder name 0" upward. With keys 0, 1 and 3 in the file, only 0 and 1 are
  // read.
  for (size_t n = 0;; ++n) {
    auto path = source.ReadValue(FolderListSection, FolderKey(n), cut);
    if (!path || path->empty()) break;  // a gap ends the list
    (cut ? settings.CutFolders : settings.Folders).push_back(std::move(*path));
  }
  return settings;
}

void WriteWindowSettings(TSettingsTarget &target, const TWindowSettings &settings) {
  // Options are written as "1" or "0", which ReadBool reads back as true or false.
  const auto flag = [](bool on) { return on ? u"1" : u"0"; };
  target.WriteValue(WindowSection, TopKey, Decimal(settings.Top));
  target.WriteValue(WindowSection, LeftKey, Decimal(settings.Left));
  target.WriteValue(WindowSection, WidthKey, Decimal(settings.Width));
  target.WriteValue(WindowSection, HeightKey, Decimal(settings.Height));
  target.WriteValue(WindowSection, FolderListHeightKey, Decimal(settings.FolderListHeight));
  target.WriteValue(SettingsSection, RecourseKey, flag(settings.RecourseSubfolders));
  target.WriteValue(SettingsSection, UnicodeKey, flag(settings.UseUnicodeCharacters));
  target.WriteValue(SettingsSection, TestModeKey, flag(settings.TestModeOnly));
  // The key is written when the option is on, when it was read from the file, or when the store
  // already holds it.
  if (settings.DecodeUtf8Sequences || settings.DecodeUtf8Listed || target.ValueExists(SettingsSection, DecodeUtf8Key))
    target.WriteValue(SettingsSection, DecodeUtf8Key, flag(settings.DecodeUtf8Sequences));
  // Erasing first removes leftover keys. Five folders saved earlier and three now would otherwise
  // leave keys 3 and 4 to be read back.
  target.EraseSection(FolderListSection);
  // The count goes on across both lists, so KeptFolders take the numbers after Folders and leave
  // no gap that would end the list on reading.
  size_t n = 0;
  for (const std::vector<std::u16string> *list : {&settings.Folders, &settings.KeptFolders})
    for (const std::u16string &path : *list) target.WriteValue(FolderListSection, FolderKey(n++), path);
}

std::vector<std::u16string> FoldersToList(const TWindowSettings &settings,
                                          std::vector<std::u16string> &refusedMessages,
                                          std::vector<std::u16string> *kept) {
  std::vector<std::u16string> folders;
  for (const std::u16string &path : settings.Folders) {
    // Only refused paths that were read whole go to `kept`. Cut paths are not kept.
    if (const TFolderPathFault fault = FolderPathFault(path); fault != TFolderPathFault::None) {
      refusedMessages.push_back(FolderRefusedMessage(path, fault));
      if (kept) kept->push_back(path);
    } else {
      folders.push_back(path);
    }
  }
  // A cut value is always reported as too long, whatever it holds.
  for (const std::u16string &path : settings.CutFolders)
    refusedMessages.push_back(FolderRefusedMessage(path, TFolderPathFault::TooLong));
  return folders;
}

}  // namespace kestrin

namespace kestrin {

namespace {
// One axis: the length no more than the area's, then the start moved onto it.
void ClampAxis(int32_t &start, int32_t &length, int32_t areaStart, int32_t areaLength) {
  // Each axis is clamped on its own. For example, with an area of 0..1920, a frame at 1800 that is
  // 400 wide moves to 1520, and a frame 2500 wide shrinks to 1920 and moves to 0.
  if (areaLength <= 0) return;  // no area to speak of: nothing to go by
  if (length > areaLength) length = areaLength;
  const int64_t lowest = areaStart;
  // Computed in 64 bits so that adding the area's start and length cannot overflow. A negative
  // length counts as 0 here.
  const int64_t highest = int64_t{areaStart} + areaLength - std::max<int32_t>(length, 0);
  // The std::max keeps the upper bound from falling below the lower one, which std::clamp needs.
  start = static_cast<int32_t>(std::clamp<int64_t>(start, lowest, std::max(lowest, highest)));
}
}  // namespace

TScreenRect ClampToWorkArea(const TScreenRect &frame, const TScreenRect &workArea) {
  TScreenRect result = frame;
  ClampAxis(result.Left, result.Width, workArea.Left, workArea.Width);
  ClampAxis(result.Top, result.Height, workArea.Top, workArea.Height);
  return result;
}

}  // namespace kestrin
