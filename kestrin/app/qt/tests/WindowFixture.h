// A main window over a temporary folder: its settings file and run log
// folder live there, beside the trees a test walks.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <memory>

#include "FormMain.h"
#include "TempFolder.h"

class WindowFixture : public ::testing::Test {
 protected:
  QString SettingsFile() const { return Temp.Path() + QStringLiteral("kestrin.ini"); }
  QString LogFolder() const { return Temp.Path() + QStringLiteral("Logs/"); }

  // A new window on the fixture's settings, shown (which reads them).
  TFormMain &OpenWindow(QString settingsFile = {}) {
    Form = std::make_unique<TFormMain>(
        TKestrinPaths{(settingsFile.isEmpty() ? SettingsFile() : settingsFile).toStdU16String(),
                      LogFolder().toStdU16String()});
    Form->show();
    return *Form;
  }
  QAction *Action(const char *name) const { return Form->findChild<QAction *>(QString::fromLatin1(name)); }
  QByteArray SettingsText() const {
    QFile file(SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  TTempFolder Temp;
  std::unique_ptr<TFormMain> Form;
};
