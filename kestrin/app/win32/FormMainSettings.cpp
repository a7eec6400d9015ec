// The window's settings file through the profile-string service: read once
// when the window is shown, written once, whole, when it closes
// (SettingsSession.h says how, WindowSettings.h what is kept, and
// ProfileSettings.h how the service is used).
#include <algorithm>
#include <cstdint>

#include "FormMain.h"
#include "ProfileSettings.h"
#include "platform/win32_paths.h"
#include "resource.h"

using kestrin::platform::Wide;

namespace {

namespace Design = kestrin::MainWindowDesign;

class TProfileSettings : public kestrin::TSettingsStore {
 public:
  explicit TProfileSettings(std::wstring fileName) : FileName_(std::move(fileName)), Reader_(FileName_) {}
  kestrin::TSettingsSource &Reader() override { return Reader_; }
  bool Write(const std::function<void(kestrin::TSettingsTarget &)> &write) override {
    try {
      TProfileSettingsWriter target(FileName_);
      write(target);
      target.Commit();
      return true;
    } catch (const EProfileWriteError &) {
      return false;
    }
  }

 private:
  std::wstring FileName_;
  TProfileSettingsReader Reader_;
};

}  // namespace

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
  TProfileSettings store(Wide(Session_.FileName()));
  const kestrin::TSettingsSession::TShown shown = Session_.Read(store, current);
  const kestrin::TWindowSettings &settings = shown.Settings;

  // The minimum size still holds, and the frame lies on the work area of
  // the monitor nearest to the saved place, whatever monitor it was saved on.
  // The place and size are the screen's pixels, as Windows gives them; the
  // folder view's height is in design pixels (96 DPI).
  const int minimumWidth = Scaled(Design::MinimumWidth), minimumHeight = Scaled(Design::MinimumHeight);
  kestrin::TScreenRect placed{settings.Left, settings.Top, std::max<int32_t>(settings.Width, minimumWidth),
                             std::max<int32_t>(settings.Height, minimumHeight)};
  const auto onScreen = [](int64_t value) { return static_cast<LONG>(std::clamp<int64_t>(value, -0x3FFFFFFF, 0x3FFFFFFF)); };
  const RECT wanted{onScreen(placed.Left), onScreen(placed.Top), onScreen(int64_t{placed.Left} + placed.Width),
                    onScreen(int64_t{placed.Top} + placed.Height)};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT &work = monitor.rcWork;
    placed = kestrin::ClampToWorkArea(placed, {work.left, work.top, work.right - work.left, work.bottom - work.top});
  }
  MoveWindow(Handle_, placed.Left, placed.Top, std::max<int>(placed.Width, minimumWidth),
             std::max<int>(placed.Height, minimumHeight), FALSE);
  FolderHeight_ = settings.FolderListHeight;
  Layout();
  SetOptionDown(IDM_RECOURSE, settings.RecourseSubfolders);
  SetOptionDown(IDM_UNICODE, settings.UseUnicodeCharacters);
  SetOptionDown(IDM_TEST_MODE, settings.TestModeOnly);
  SetOptionDown(IDM_UTF8, settings.DecodeUtf8Sequences);

  for (const std::u16string &path : shown.Folders) FolderList_.Add(path);
  if (shown.RefusedFolders) ShowStandardError(Wide(*shown.RefusedFolders));
}

void TFormMain::FormClose() {
  // Not maximised or minimised bounds: the place the window has when normal.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(Handle_, &placement);
  RECT frame{};
  GetWindowRect(Handle_, &frame);
  if (IsIconic(Handle_)) frame = placement.rcNormalPosition;
  TProfileSettings store(Wide(Session_.FileName()));
  // Reported, and the window closes all the same.
  if (const std::optional<std::u16string> error = Session_.Write(store, SettingsShown(frame), FolderList_))
    ShowStandardError(Wide(*error));
}
