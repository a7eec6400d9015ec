/*
 * Sets the application-wide names and icon, derives the default settings file from the program's
 * own file name, and fills an about box's texts, logo and licence paragraphs.
 */
#include "KestrinApplication.h"

#include <QApplication>
#include <QFileInfo>

#include "FormAboutDefs.h"
#include "data_folders.h"
#include "ResourceIcons.h"

void InitializeKestrinApplication(QApplication &application) {
  application.setApplicationName(QStringLiteral("Kestrin"));
  application.setApplicationDisplayName(QStringLiteral("Kestrin"));
  // Becomes the default icon of every window that sets none of its own.
  application.setWindowIcon(LoadResourceIcon(QStringLiteral("kestrin")));
}

QString DefaultSettingsFile() {
  // Only the last suffix is dropped, so tool.v2.exe gives tool.v2, and a name with no dot stays
  // whole.
  const QFileInfo program(QCoreApplication::applicationFilePath());
  return QString::fromStdU16String(kestrin::DefaultSettingsFile(program.completeBaseName().toStdU16String()));
}

// Fills only texts, logo and licence; the fonts and colour stay as TFormAbout's constructor set
// them.
void ConfigureAbout(TFormAbout &about) {
  about.Copyright = QStringLiteral("Copyright \u00A9 2026 The Kestrin developers");
  about.HomePage = QStringLiteral("https://kestrin.example.org/");
  about.Email = QStringLiteral("kestrin@example.org");
  about.AdditionalLine3 = QStringLiteral("Logo drawn for Kestrin by its developers");
  about.Logo400x150 = LoadLogo400x150();
  // Each empty QString entry separates two paragraphs of the licence text.
  about.LicenseText = {
      QStringLiteral("Kestrin is free software: you may use, copy, change and pass it on, "
                     "with or without changes, as long as this notice goes with every copy."),
      QString(),
      QStringLiteral("Kestrin renames files and folders. Before you let it loose on files that "
                     "matter, try a run in test mode and keep a copy of what you cannot afford to "
                     "lose. Every rename is written to a log, and any single one can be undone from "
                     "the log view."),
      QString(),
      QStringLiteral("THE PROGRAM IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR "
                     "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS "
                     "FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS BE "
                     "LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY ARISING FROM, OUT OF OR IN "
                     "CONNECTION WITH THE PROGRAM OR ITS USE."),
      QString(),
      QStringLiteral("Press OK to accept these terms, or Decline to end the program."),
  };
}
