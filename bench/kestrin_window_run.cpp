// One run of Kestrin's window over a folder, offscreen, as the Start button
// does it: for timing the window's run against kestrin-cli's.
//
//   kestrin_window_run [--test] FOLDER
// Prints the final status and the time of the run itself on standard error.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>

#include "FormMain.h"
#include "KestrinApplication.h"

int main(int argc, char *argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  InitializeKestrinApplication(application);
  QStringList args = application.arguments().mid(1);
  const bool testMode = args.removeAll(QStringLiteral("--test")) > 0;
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: kestrin_window_run [--test] FOLDER\n");
    return 2;
  }
  QString folder = args.first();
  if (!folder.endsWith(u'/')) folder += u'/';

  QTemporaryDir work;
  TFormMain form({work.filePath(QStringLiteral("kestrin.ini")).toStdU16String(),
                  work.filePath(QStringLiteral("Logs")).toStdU16String()});
  form.show();
  form.AddFolder(folder);
  form.ToolButtonModeTest->setChecked(testMode);
  QElapsedTimer clock;
  clock.start();
  form.ButtonProcessClick();
  const qint64 elapsed = clock.elapsed();
  std::fprintf(stderr, "%s  (run %lld ms, %d log lines)\n", qPrintable(form.LabelStatus->text()),
               static_cast<long long>(elapsed), form.Log().Count());
  return 0;
}
