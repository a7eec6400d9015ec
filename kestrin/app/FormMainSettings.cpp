// The window's settings file: read when the window is first shown, written
// whenever it closes.
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>

#include "FormMain.h"
#include "platform/file_system.h"
#include "IniFile.h"

namespace {

const std::u16string WindowSection = u"Window";
const std::u16string SettingsSection = u"Settings";
const std::u16string FolderListSection = u"Folder list";

// Written only once the option has been switched on, so that the file of a
// user who never used it stays as it always was.
const std::u16string DecodeUtf8Key = u"Decode UTF-8 sequences";

std::u16string FolderKey(int n) {
  const std::string digits = std::to_string(n);
  return u"Folder name " + std::u16string(digits.begin(), digits.end());
}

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

void TFormMain::FormShow() {
  const kestrin::TIniFile ini(QFile::encodeName(SettingsFile_).toStdString());
  move(x(), ini.ReadInteger(WindowSection, u"Top", y()));
  move(ini.ReadInteger(WindowSection, u"Left", x()), y());
  resize(ini.ReadInteger(WindowSection, u"Width", width()), height());  // the minimum size still holds
  resize(width(), ini.ReadInteger(WindowSection, u"Height", height()));

  const int folderHeight = ini.ReadInteger(WindowSection, u"Folder list height", Folders->height());
  const QList<int> sizes = Splitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  Splitter->setSizes({folderHeight, std::max(0, total - folderHeight)});

  ToolButtonRecourse->setChecked(ini.ReadBool(SettingsSection, u"Recourse subfolders", ToolButtonRecourse->isChecked()));
  ToolButtonUnicode->setChecked(ini.ReadBool(SettingsSection, u"Use unicode characters", ToolButtonUnicode->isChecked()));
  ToolButtonModeTest->setChecked(ini.ReadBool(SettingsSection, u"Test mode only", ToolButtonModeTest->isChecked()));
  ToolButtonUtf8->setChecked(ini.ReadBool(SettingsSection, DecodeUtf8Key, ToolButtonUtf8->isChecked()));

  for (int n = 0;; ++n) {
    const std::u16string path = ini.ReadString(FolderListSection, FolderKey(n), u"");
    if (path.empty()) break;  // a gap ends the list
    AddFolder(QString::fromStdU16String(path));
  }
}

void TFormMain::closeEvent(QCloseEvent *event) {
  if (!ClosingAfterRun_) FormClose();
  if (Running_) {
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
  kestrin::TIniFile ini(QFile::encodeName(SettingsFile_).toStdString());
  try {
    ini.WriteInteger(WindowSection, u"Top", y());
    ini.WriteInteger(WindowSection, u"Left", x());
    ini.WriteInteger(WindowSection, u"Width", width());
    ini.WriteInteger(WindowSection, u"Height", height());
    ini.WriteInteger(WindowSection, u"Folder list height", Folders->height());
    ini.WriteBool(SettingsSection, u"Recourse subfolders", ToolButtonRecourse->isChecked());
    ini.WriteBool(SettingsSection, u"Use unicode characters", ToolButtonUnicode->isChecked());
    ini.WriteBool(SettingsSection, u"Test mode only", ToolButtonModeTest->isChecked());
    if (ToolButtonUtf8->isChecked() || ini.ValueExists(SettingsSection, DecodeUtf8Key))
      ini.WriteBool(SettingsSection, DecodeUtf8Key, ToolButtonUtf8->isChecked());
    ini.EraseSection(FolderListSection);
    for (int n = 0; n < FolderModel_->Count(); ++n)
      ini.WriteString(FolderListSection, FolderKey(n), FolderModel_->Record(n).Path.toStdU16String());
  } catch (const kestrin::EIniFileException &) {
    // Reported, and the window closes all the same: a settings file that
    // cannot be written must not keep the user from leaving.
    ShowStandardError(QStringLiteral("Unable to write to %1").arg(SettingsFile_));
  }
}
