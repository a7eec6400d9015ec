// GoogleTest on a real QApplication, offscreen unless a display is asked for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "KestrinApplication.h"

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen screen is 1280x1024, as a small desktop monitor: the
  // window's design place and size lie on it, and a saved place can lie off it.
  QTemporaryDir configFolder;
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && configFolder.isValid()) {
    const QString config = configFolder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") > 0) {
      file.close();
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  InitializeKestrinApplication(application);
  return RUN_ALL_TESTS();
}
