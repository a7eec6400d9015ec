// Kestrin: repairs file and folder names that carry percent escapes.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <string_view>

#include "FormMain.h"
#include "HelperCorvantis.h"
#include "KestrinApplication.h"

int main(int argc, char *argv[]) {
  // The version line is the status bar's text, from this file's own version
  // resource; answered before the window system is opened, so that it also
  // works in a terminal without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      const QString self = QStringLiteral("/proc/self/exe");
      std::printf("%s\n", qPrintable(GetFileDescription(self) + u' ' + GetFileVersionString(self)));
      return 0;
    }
  }

  QApplication application(argc, argv);
  InitializeKestrinApplication(application);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Repairs file and folder names that carry percent escapes."));
  parser.addHelpOption();
  const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the program's name and version."));
  parser.addOption(version);
  const QCommandLineOption settings(QStringLiteral("settings"),
                                    QStringLiteral("Keep the settings in <file> instead of the usual place."),
                                    QStringLiteral("file"));
  const QCommandLineOption logDir(QStringLiteral("log-dir"),
                                  QStringLiteral("Write run log files to <folder> instead of the usual place."),
                                  QStringLiteral("folder"));
  parser.addOption(settings);
  parser.addOption(logDir);
  parser.process(application);

  TFormMain form({parser.value(settings), parser.value(logDir)});
  form.show();
  return application.exec();
}
