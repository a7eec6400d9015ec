/*
 * Answers a test's modal dialogs from inside their own modal loop. A 5 ms timer looks for the
 * active modal widget. A message box has its title, text, icon and buttons recorded and is
 * accepted. A file dialog is counted and passed to OnFileDialog, or rejected when no handler is
 * set.
 */
#include "ModalDialogs.h"

#include <QAbstractButton>
#include <QApplication>

TModalDialogs::TModalDialogs() {
  Timer_.setInterval(5);
  QObject::connect(&Timer_, &QTimer::timeout, [this] { Poll(); });
  Timer_.start();
}

void TModalDialogs::Poll() {
  QWidget *modal = QApplication::activeModalWidget();
  if (!modal) return;
  // Any other kind of modal widget is left open and looked at again on the next tick.
  if (auto *box = qobject_cast<QMessageBox *>(modal)) {
    MessageBoxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
    box->accept();
  } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
    ++FileDialogsSeen;
    if (OnFileDialog) OnFileDialog(*dialog);
    else dialog->reject();
  }
}

void ChooseFolder(QFileDialog &dialog, const QString &folder) {
  dialog.setDirectory(folder);
  dialog.selectFile(folder);
  static_cast<QDialog &>(dialog).accept();  // QFileDialog::accept, which reads the chosen name
}
