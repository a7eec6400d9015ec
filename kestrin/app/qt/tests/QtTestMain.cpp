// GoogleTest on a real QApplication, offscreen unless a display is asked for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "KestrinApplication.h"
#include "testing/temp_folder.h"

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen screen is 1280x1024, as a small desktop monitor: the
  // window's design place and size lie on it, and a saved place can lie off it.
  // Scaled by QT_SCALE_FACTOR, the screen has that many more pixels, so that
  // it is the same 1280x1024 in the window's own (logical) pixels.
  const kestrin::testing::TempFolder configFolder;
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    const QString config =
        QString::fromStdString(kestrin::testing::PathText(configFolder.path() / "screens.json"));
    QFile file(config);
    bool scaled = false;
    double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&scaled);
    if (!scaled || scale <= 0) scale = 1;
    const QByteArray screen = QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                             R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                                  .arg(qRound(1280 * scale))
                                  .arg(qRound(1024 * scale))
                                  .toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(screen) > 0) {
      file.close();
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  InitializeKestrinApplication(application);
  return RUN_ALL_TESTS();
}
