// Preloaded into the installed kestrin by install_test.sh: once the window
// is up it presses Start (when KESTRIN_DRIVER_START is set) and closes the
// window, so a real start, run and close happen without a user.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

QWidget *MainWindow() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QStringLiteral("FormMain") && widget->isVisible()) return widget;
  return nullptr;
}

void Drive() {
  QWidget *form = MainWindow();
  if (!form) {
    QTimer::singleShot(10, Drive);  // not shown yet
    return;
  }
  if (std::getenv("KESTRIN_DRIVER_START")) {
    if (auto *start = form->findChild<QAbstractButton *>(QStringLiteral("ButtonProcess"))) start->click();
  }
  QTimer::singleShot(0, form, [form] { form->close(); });
}

void ScheduleDrive() { QTimer::singleShot(0, Drive); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(ScheduleDrive)
