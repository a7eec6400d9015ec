// Time of Kestrin's window with a long folder list: shown (which reads the
// settings file) and closed (which writes it), with 3,000 listed folders.
//
//   kestrin_settings_3000 [FOLDERS]
// Prints the file's size and the time of each step on standard output.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "FormMain.h"
#include "KestrinApplication.h"

int main(int argc, char *argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  InitializeKestrinApplication(application);
  const int folders = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3000;

  QTemporaryDir work;
  const QString settings = work.filePath(QStringLiteral("kestrin.ini"));
  QByteArray text = "[Window]\r\nTop=20\r\nLeft=20\r\n[Folder list]\r\n";
  for (int n = 0; n < folders; ++n) {
    // Real folders with paths of a usual length (about 60 characters).
    const QString folder = work.filePath(QStringLiteral("music/artist %1/album of the year %2/").arg(n / 10).arg(n));
    QDir().mkpath(folder);
    text += "Folder name " + QByteArray::number(n) + "=" + folder.toUtf8() + "\r\n";
  }
  QFile file(settings);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return 1;
  file.close();

  QElapsedTimer clock;
  clock.start();
  {
    TFormMain form({settings.toStdU16String(), work.filePath(QStringLiteral("Logs")).toStdU16String()});
    form.show();
    QCoreApplication::processEvents();
    const qint64 shown = clock.restart();
    const int listed = form.FolderList().Count();
    form.close();
    const qint64 closed = clock.restart();
    std::printf("%d folders, settings file of %lld bytes\n", listed, static_cast<long long>(text.size()));
    std::printf("shown in  %6lld ms\nclosed in %6lld ms\n", static_cast<long long>(shown),
                static_cast<long long>(closed));
  }
  return 0;
}
