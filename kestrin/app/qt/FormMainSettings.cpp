// The window's settings file: read once when the window is first shown,
// written once, whole, whenever it closes (WindowSettings.h says what is kept).
#include <algorithm>
#include <climits>
#include <cstdint>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "FormMain.h"
#include "platform/file_system.h"
#include "IniFile.h"
#include "WindowSettings.h"

namespace {

// The settings as our INI module holds them in memory.
class TIniSettings : public kestrin::TSettingsSource, public kestrin::TSettingsTarget {
 public:
  explicit TIniSettings(kestrin::TIniDocument &document) : Document_(document) {}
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
  kestrin::TIniDocument &Document_;
};

}  // namespace

void TFormMain::showEvent(QShowEvent *event) {
  if (!Shown_) {
    Shown_ = true;
    // Placed again now that the window has its frame, so that the place is
    // the frame's, as the settings keep it.
    move(DesignLeft, DesignTop);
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
  Settings_ = std::make_unique<kestrin::TIniDocument>(QFile::encodeName(SettingsFile_).toStdString());
  TIniSettings source(*Settings_);
  const kestrin::TWindowSettings settings = kestrin::ReadWindowSettings(source, SettingsShown());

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
  DecodeUtf8Listed_ = settings.DecodeUtf8Listed;

  std::vector<std::u16string> refusedMessages;
  KeptFolders_.clear();
  for (const std::u16string &path : kestrin::FoldersToList(settings, refusedMessages, &KeptFolders_))
    AddFolder(QString::fromStdU16String(path));
  QStringList refused;
  for (const std::u16string &message : refusedMessages) refused << QString::fromStdU16String(message);
  if (!refused.isEmpty()) QTimer::singleShot(0, this, [this, refused] { ShowRefusedSettingsFolders(refused); });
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

void TFormMain::ShowRefusedSettingsFolders(const QStringList &messages) { ShowStandardError(messages.join(u'\n')); }

void TFormMain::closeEvent(QCloseEvent *event) {
  if (!ClosingAfterRun_) FormClose();
  if (Running()) {
    // The run goes on to its end, its log file included; the window closes
    // after it (ButtonProcessClick).
    CloseAfterRun_ = true;
    event->ignore();
    return;
  }
  event->accept();
}

void TFormMain::FormClose() {
  // The first close of an installed program finds no configuration folder yet.
  kestrin::platform::CreateFolderWithParents(QFileInfo(SettingsFile_).absolutePath().toStdU16String());
  if (!Settings_) Settings_ = std::make_unique<kestrin::TIniDocument>(QFile::encodeName(SettingsFile_).toStdString());
  kestrin::TWindowSettings settings = SettingsShown();
  settings.DecodeUtf8Listed = DecodeUtf8Listed_;
  for (int n = 0; n < FolderModel_->Count(); ++n) settings.Folders.push_back(FolderModel_->Record(n).Path.toStdU16String());
  settings.KeptFolders = KeptFolders_;
  try {
    TIniSettings target(*Settings_);
    kestrin::WriteWindowSettings(target, settings);
    Settings_->Save();
    DecodeUtf8Listed_ = DecodeUtf8Listed_ || settings.DecodeUtf8Sequences;
  } catch (const kestrin::EIniFileException &) {
    // Reported, and the window closes all the same: a settings file that
    // cannot be written must not keep the user from leaving. The file
    // itself stays as it was.
    ShowStandardError(QStringLiteral("Unable to write to %1").arg(SettingsFile_));
  }
}
