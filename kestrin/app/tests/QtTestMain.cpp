// GoogleTest on a real QApplication, offscreen unless a display is asked for.
#include <gtest/gtest.h>

#include <QApplication>

#include "KestrinApplication.h"

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  InitializeKestrinApplication(application);
  return RUN_ALL_TESTS();
}
