// The window's settings file through our INI module: read once when the
// window is first shown, written once, whole, whenever it closes
// (SettingsSession.h says how, WindowSettings.h what is kept).
#include <algorithm>
#include <climits>
#include <cstdint>

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "FormMain.h"
#include "IniFile.h"
#include "WindowDesign.h"

namespace {

// The settings file as our INI module holds it in memory: read when the
// store is made, saved whole by Write.
class TIniSettings : public kestrin::TSettingsStore,
                     private kestrin::TSettingsSource,
                     private kestrin::TSettingsTarget {
 public:
  explicit TIniSettings(const std::u16string &fileName)
      : Document_(QFile::encodeName(QString::fromStdU16String(fileName)).toStdString()) {}

  kestrin::TSettingsSource &Reader() override { return *this; }
  bool Write(const std::function<void(kestrin::TSettingsTarget &)> &write) override {
    try {
      write(*this);
      Document_.Save();
      return true;
    } catch (const kestrin::EIniFileException &) {
      return false;
    }
  }

 private:
  std::optional<std::u16string> ReadValue(std::u16string_view section, std::u16string_view key, bool &cut) override {
    return Document_.ReadValue(section, key, &cut);
  }
  void WriteValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) override {
    Document_.WriteString(section, key, value);
  }
  void EraseSection(std::u16string_view section) override { Document_.EraseSection(section); }
  bool ValueExists(std::u16string_view section, std::u16string_view key) override {
    return Document_.ValueExists(section, key);
  }

 private:
  kestrin::TIniDocument Document_;
};

}  // namespace

void TFormMain::showEvent(QShowEvent *event) {
  if (!Shown_) {
    Shown_ = true;
    // Placed again now that the window has its frame, so that the place is
    // the frame's, as the settings keep it.
    move(kestrin::MainWindowDesign::Left, kestrin::MainWindowDesign::Top);
    FormShow();
  }
  QMainWindow::showEvent(event);
}

// The window as it stands: its frame, the splitter, the options.
kestrin::TWindowSettings TFormMain::SettingsShown() const {
  kestrin::TWindowSettings settings;
  settings.Top = y();
  settings.Left = x();
  settings.Width = width();
  settings.Height = height();
  settings.FolderListHeight = Folders->height();
  settings.RecourseSubfolders = ToolButtonRecourse->isChecked();
  settings.UseUnicodeCharacters = ToolButtonUnicode->isChecked();
  settings.TestModeOnly = ToolButtonModeTest->isChecked();
  settings.DecodeUtf8Sequences = ToolButtonUtf8->isChecked();
  return settings;
}

void TFormMain::FormShow() {
  Settings_ = std::make_unique<TIniSettings>(Session_.FileName());
  const kestrin::TSettingsSession::TShown shown = Session_.Read(*Settings_, SettingsShown());
  const kestrin::TWindowSettings &settings = shown.Settings;

  // On the screen it is shown on, whatever screen the place was saved on.
  const int32_t width = std::max<int32_t>(settings.Width, minimumWidth());
  const int32_t height = std::max<int32_t>(settings.Height, minimumHeight());
  const kestrin::TScreenRect frame = kestrin::ClampToWorkArea(
      {settings.Left, settings.Top, width, height}, WorkAreaFor(settings.Left, settings.Top, width, height));
  move(frame.Left, frame.Top);
  resize(frame.Width, frame.Height);  // the minimum size still holds
  const QList<int> sizes = Splitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  Splitter->setSizes({settings.FolderListHeight, std::max(0, total - settings.FolderListHeight)});
  ToolButtonRecourse->setChecked(settings.RecourseSubfolders);
  ToolButtonUnicode->setChecked(settings.UseUnicodeCharacters);
  ToolButtonModeTest->setChecked(settings.TestModeOnly);
  ToolButtonUtf8->setChecked(settings.DecodeUtf8Sequences);

  for (const std::u16string &path : shown.Folders) FolderList_.Add(path);
  if (shown.RefusedFolders) {
    const QString refused = QString::fromStdU16String(*shown.RefusedFolders);
    QTimer::singleShot(0, this, [this, refused] { ShowStandardError(refused); });
  }
}

// The available geometry of the screen the frame would mostly lie on, or
// of the nearest screen when it lies on none.
kestrin::TScreenRect TFormMain::WorkAreaFor(int left, int top, int width, int height) {
  const auto clampToInt = [](int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN / 2, INT_MAX / 2));
  };
  const QRect wanted(clampToInt(left), clampToInt(top), clampToInt(std::max(width, 1)), clampToInt(std::max(height, 1)));
  QScreen *best = QGuiApplication::primaryScreen();
  int64_t bestOverlap = -1, bestDistance = INT64_MAX;
  for (QScreen *screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    const QRect common = area.intersected(wanted);
    const int64_t overlap = common.isEmpty() ? 0 : int64_t{common.width()} * common.height();
    const int64_t dx = std::max<int64_t>({int64_t{area.left()} - wanted.right(), int64_t{wanted.left()} - area.right(), 0});
    const int64_t dy = std::max<int64_t>({int64_t{area.top()} - wanted.bottom(), int64_t{wanted.top()} - area.bottom(), 0});
    const int64_t distance = dx * dx + dy * dy;
    if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
      best = screen;
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  if (!best) return {left, top, width, height};  // no screen at all: nothing to go by
  const QRect area = best->availableGeometry();
  return {area.left(), area.top(), area.width(), area.height()};
}

void TFormMain::closeEvent(QCloseEvent *event) {
  if (CloseDuringRun_.SettingsDue()) FormClose();
  // During a run the run goes on to its end, its log file included; the
  // window closes after it (ButtonProcessClick).
  if (CloseDuringRun_.CloseRequested(Running())) event->accept();
  else event->ignore();
}

void TFormMain::FormClose() {
  if (!Settings_) Settings_ = std::make_unique<TIniSettings>(Session_.FileName());
  // Reported, and the window closes all the same.
  if (const std::optional<std::u16string> error = Session_.Write(*Settings_, SettingsShown(), FolderList_))
    ShowStandardError(QString::fromStdU16String(*error));
}
