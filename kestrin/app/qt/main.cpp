// Kestrin: repairs file and folder names that carry percent escapes.
#include <QApplication>
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <string_view>

#include "KeyboardHelp.h"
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
    parser.setApplicationDescription(QStringLiteral("Repairs file and folder names that carry percent escapes.\n\n") +
                                     QString::fromStdU16String(kestrin::KeyboardHelpText(u"\n")).trimmed());
    // Qt's own options are single-dash words (-platform offscreen).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addOption(version);
    parser.addOption(settings);
    parser.addOption(logDir);
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Folders to add to the folder list (as a file manager passes them)."),
                                 QStringLiteral("[folder...]"));
    AddWindowSystemOptions();
  }

 private:
  // The options that QApplication takes for itself (and removes before the
  // program's own parsing); known here so that the command line can be
  // checked before the window system starts.
  void AddWindowSystemOptions() {
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "geometry", "title", "icon", "display", "name",
                             "session", "style", "stylesheet", "qmljsdebugger"}) {
      QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
      option.setFlags(QCommandLineOption::HiddenFromHelp);
      parser.addOption(option);
    }
    for (const char *name : {"reverse", "nograb", "dograb", "widgetcount", "sync", "testability"}) {
      QCommandLineOption option(QString::fromLatin1(name));
      option.setFlags(QCommandLineOption::HiddenFromHelp);
      parser.addOption(option);
    }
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

  // Usage errors are answered here too, with the status of kestrin-cli's,
  // so that a wrong option never waits for (or fails on) a display.
  {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    TCommandLine check;
    QString error = check.parser.parse(arguments) ? QString() : check.parser.errorText();
    for (const QString &folder : check.parser.positionalArguments())
      if (error.isEmpty() && !QFileInfo(folder).isDir()) error = QStringLiteral("not a folder: ") + folder;
    if (!error.isEmpty()) {
      std::fprintf(stderr, "kestrin: %s\nTry 'kestrin --help' for more information.\n", qPrintable(error));
      return 2;
    }
  }

  QApplication application(argc, argv);
  InitializeKestrinApplication(application);

  TCommandLine commandLine;
  commandLine.parser.process(application);

  TFormMain form({commandLine.parser.value(commandLine.settings).toStdU16String(),
                  commandLine.parser.value(commandLine.logDir).toStdU16String()});
  form.show();
  // Folders from the command line join the list read from the settings, as
  // the add-folder button adds them.
  for (const QString &argument : commandLine.parser.positionalArguments()) {
    QString folder = QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    if (!folder.endsWith(u'/')) folder += u'/';
    if (!form.AddFolder(folder))
      std::fprintf(stderr, "kestrin: this folder cannot be listed: %s\n", qPrintable(folder));
  }
  return application.exec();
}
