// Answers the modal dialogs a test provokes: while it lives, every message
// box that comes up is recorded and confirmed, and every file dialog is
// handed to the test's own handler.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <vector>

struct TSeenMessageBox {
  QString Title;
  QString Text;
  QMessageBox::Icon Icon;
  QMessageBox::StandardButtons Buttons;
};

class TModalDialogs {
 public:
  TModalDialogs();

  std::vector<TSeenMessageBox> MessageBoxes;
  // Called with each file dialog; it accepts or rejects it. Without one,
  // file dialogs are rejected.
  std::function<void(QFileDialog &)> OnFileDialog;
  int FileDialogsSeen = 0;

 private:
  void Poll();
  QTimer Timer_;
};

// Chooses the folder in a folder dialog and confirms it.
void ChooseFolder(QFileDialog &dialog, const QString &folder);
