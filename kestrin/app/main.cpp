// Kestrin: repairs file and folder names that carry percent escapes.
#include <QApplication>
#include <QCoreApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <string_view>

#include "FormMain.h"
#include "HelperCorvantis.h"
#include "KestrinApplication.h"

namespace {

struct TCommandLine {
  QCommandLineParser parser;
  QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the program's name and version.")};
  QCommandLineOption settings{QStringLiteral("settings"),
                              QStringLiteral("Keep the settings in <file> instead of the usual place."),
                              QStringLiteral("file")};
  QCommandLineOption logDir{QStringLiteral("log-dir"),
                            QStringLiteral("Write run log files to <folder> instead of the usual place."),
                            QStringLiteral("folder")};

  TCommandLine() {
    parser.setApplicationDescription(QStringLiteral("Repairs file and folder names that carry percent escapes."));
    parser.addHelpOption();
    parser.addOption(version);
    parser.addOption(settings);
    parser.addOption(logDir);
  }
};

}  // namespace

int main(int argc, char *argv[]) {
  // --version and --help are answered before the window system is opened, so
  // that they also work in a terminal without a display. The version line is
  // the status bar's text, from this file's own version resource.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "--version") {
      const QString self = QStringLiteral("/proc/self/exe");
      std::printf("%s\n", qPrintable(GetFileDescription(self) + u' ' + GetFileVersionString(self)));
      return 0;
    }
    if (argument == "--help" || argument == "-h" || argument == "-?" || argument == "--help-all") {
      // A core application knows the program's name and opens no window system.
      QCoreApplication core(argc, argv);
      TCommandLine commandLine;
      commandLine.parser.process(core);  // prints the help and ends the program
      return 0;
    }
  }

  QApplication application(argc, argv);
  InitializeKestrinApplication(application);

  TCommandLine commandLine;
  commandLine.parser.process(application);

  TFormMain form({commandLine.parser.value(commandLine.settings), commandLine.parser.value(commandLine.logDir)});
  form.show();
  return application.exec();
}
