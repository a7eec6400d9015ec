// The window's settings file through the profile-string service: read once
// when the window is shown, written once, whole, when it closes
// (WindowSettings.h says what is kept, ProfileSettings.h how).
#include <algorithm>
#include <cstdint>

#include "FormMain.h"
#include "ProfileSettings.h"
#include "platform/file_system.h"
#include "platform/win32_paths.h"
#include "resource.h"

using kestrin::platform::Wide;

// The window as it stands: the frame given, the splitter, the options.
kestrin::TWindowSettings TFormMain::SettingsShown(const RECT &frame) const {
  kestrin::TWindowSettings settings;
  settings.Top = frame.top;
  settings.Left = frame.left;
  settings.Width = frame.right - frame.left;
  settings.Height = frame.bottom - frame.top;
  settings.FolderListHeight = FolderHeight_;
  settings.RecourseSubfolders = OptionDown(IDM_RECOURSE);
  settings.UseUnicodeCharacters = OptionDown(IDM_UNICODE);
  settings.TestModeOnly = OptionDown(IDM_TEST_MODE);
  settings.DecodeUtf8Sequences = OptionDown(IDM_UTF8);
  return settings;
}

void TFormMain::FormShow() {
  RECT frame{};
  GetWindowRect(Handle_, &frame);
  const kestrin::TWindowSettings current = SettingsShown(frame);
  TProfileSettingsReader source(SettingsFile_);
  const kestrin::TWindowSettings settings = kestrin::ReadWindowSettings(source, current);

  // The minimum size still holds, and the frame lies on the work area of
  // the monitor nearest to the saved place, whatever monitor it was saved on.
  kestrin::TScreenRect placed{settings.Left, settings.Top, std::max<int32_t>(settings.Width, MinimumWidth),
                             std::max<int32_t>(settings.Height, MinimumHeight)};
  const auto onScreen = [](int64_t value) { return static_cast<LONG>(std::clamp<int64_t>(value, -0x3FFFFFFF, 0x3FFFFFFF)); };
  const RECT wanted{onScreen(placed.Left), onScreen(placed.Top), onScreen(int64_t{placed.Left} + placed.Width),
                    onScreen(int64_t{placed.Top} + placed.Height)};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT &work = monitor.rcWork;
    placed = kestrin::ClampToWorkArea(placed, {work.left, work.top, work.right - work.left, work.bottom - work.top});
  }
  MoveWindow(Handle_, placed.Left, placed.Top, std::max<int>(placed.Width, MinimumWidth),
             std::max<int>(placed.Height, MinimumHeight), FALSE);
  FolderHeight_ = settings.FolderListHeight;
  Layout();
  SetOptionDown(IDM_RECOURSE, settings.RecourseSubfolders);
  SetOptionDown(IDM_UNICODE, settings.UseUnicodeCharacters);
  SetOptionDown(IDM_TEST_MODE, settings.TestModeOnly);
  SetOptionDown(IDM_UTF8, settings.DecodeUtf8Sequences);
  DecodeUtf8Listed_ = settings.DecodeUtf8Listed;

  std::vector<std::u16string> refusedMessages;
  KeptFolders_.clear();
  for (const std::u16string &path : kestrin::FoldersToList(settings, refusedMessages, &KeptFolders_)) AddFolder(path);
  std::wstring refused;
  for (const std::u16string &message : refusedMessages) refused += (refused.empty() ? L"" : L"\r\n") + Wide(message);
  if (!refused.empty()) ShowStandardError(refused);
}

void TFormMain::FormClose() {
  // Not maximised or minimised bounds: the place the window has when normal.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(Handle_, &placement);
  RECT frame{};
  GetWindowRect(Handle_, &frame);
  if (IsIconic(Handle_)) frame = placement.rcNormalPosition;
  kestrin::TWindowSettings settings = SettingsShown(frame);
  settings.DecodeUtf8Listed = DecodeUtf8Listed_;
  for (const TFolderRecord &record : FolderList_) settings.Folders.push_back(record.Path);
  settings.KeptFolders = KeptFolders_;
  try {
    // An installed program's first close finds no settings folder yet.
    const size_t folderEnd = SettingsFile_.find_last_of(L"\\/");
    if (folderEnd != std::wstring::npos)
      kestrin::platform::CreateFolderWithParents(kestrin::platform::FromWide(SettingsFile_.substr(0, folderEnd + 1)));
    TProfileSettingsWriter target(SettingsFile_);
    kestrin::WriteWindowSettings(target, settings);
    target.Commit();
    DecodeUtf8Listed_ = DecodeUtf8Listed_ || settings.DecodeUtf8Sequences;
  } catch (const EProfileWriteError &) {
    // Reported, and the window closes all the same: a settings file that
    // cannot be written must not keep the user from leaving. The file
    // itself stays as it was.
    ShowStandardError(L"Unable to write to " + SettingsFile_);
  }
}
