/*
 * Program-wide Qt setup: gives the application its names and window icon, derives the settings
 * file name from the program file's base name, and fills an About form from the kestrin About
 * texts.
 */
#include "KestrinApplication.h"

#include <QApplication>
#include <QFileInfo>

#include "AboutTexts.h"
#include "FormAboutDefs.h"
#include "data_folders.h"
#include "ResourceIcons.h"

void InitializeKestrinApplication(QApplication &application) {
  application.setApplicationName(QStringLiteral("Kestrin"));
  application.setApplicationDisplayName(QStringLiteral("Kestrin"));
  application.setWindowIcon(LoadResourceIcon(QStringLiteral("kestrin")));
}

QString DefaultSettingsFile() {
  const QFileInfo program(QCoreApplication::applicationFilePath());
  // completeBaseName drops only the last extension, so a program file named kestrin.app.bin passes
  // on kestrin.app.
  return QString::fromStdU16String(kestrin::DefaultSettingsFile(program.completeBaseName().toStdU16String()));
}

void ConfigureAbout(TFormAbout &about) {
  const kestrin::TAboutTexts texts = kestrin::KestrinAboutTexts();
  const auto text = [](const std::u16string &value) { return QString::fromStdU16String(value); };
  about.Copyright = text(texts.Copyright);
  about.HomePage = text(texts.HomePage);
  about.Email = text(texts.Email);
  about.AdditionalLine3 = text(texts.AdditionalLine3);
  about.Logo400x150 = LoadLogo400x150();
  // Cleared first so that configuring the same form again does not add the licence lines twice.
  about.LicenseText.clear();
  for (const std::u16string &line : texts.LicenseText) about.LicenseText << text(line);
}
