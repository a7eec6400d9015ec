// Kestrin: repairs file and folder names that carry percent escapes.
#include <QApplication>
#include <QCommandLineParser>

#include "FormMain.h"
#include "KestrinApplication.h"

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  InitializeKestrinApplication(application);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Repairs file and folder names that carry percent escapes."));
  parser.addHelpOption();
  const QCommandLineOption settings(QStringLiteral("settings"),
                                    QStringLiteral("Keep the settings in <file> instead of beside the program."),
                                    QStringLiteral("file"));
  const QCommandLineOption logDir(QStringLiteral("log-dir"),
                                  QStringLiteral("Write run log files to <folder> instead of Logs/ beside the program."),
                                  QStringLiteral("folder"));
  parser.addOption(settings);
  parser.addOption(logDir);
  parser.process(application);

  TFormMain form({parser.value(settings), parser.value(logDir)});
  form.show();
  return application.exec();
}
