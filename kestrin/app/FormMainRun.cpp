// The window as the host of a run: Start and Stop, the options read live,
// the status and progress shown at once, the window's events pumped while
// the run walks.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <climits>

#include "FormMain.h"

namespace {

// Pumping the window's events costs a relayout of the log view when lines
// were added, so it runs at most this often; the window still answers at
// once to the eye.
constexpr qint64 PumpInterval = 16;  // milliseconds

}  // namespace

void TFormMain::ButtonProcessClick() {
  if (Running_) return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  StopRequested_ = false;
  ButtonStop->setEnabled(true);
  ButtonProcess->setEnabled(false);
  Running_ = true;
  PumpClock_.invalidate();  // the first entry pumps at once

  kestrin::RunResult result;
  try {
    result = Engine_.Run(*this);
  } catch (const std::exception &e) {
    result.outcome = kestrin::RunOutcome::LogSaveFailed;
    result.errorMessage = QString::fromLocal8Bit(e.what()).toStdU16String();
  }

  Running_ = false;
  ProgressBar->setValue(0);
  ButtonStop->setEnabled(false);
  ButtonProcess->setEnabled(true);
  QApplication::restoreOverrideCursor();

  if (result.outcome != kestrin::RunOutcome::Completed) {
    QString message = QString::fromStdU16String(result.errorMessage);
    if (result.logSaveError) message += u'\n' + QString::fromStdU16String(*result.logSaveError);
    ShowStandardError(message);
  }
  if (CloseAfterRun_) {
    // The window was closed during the run: the settings were written then,
    // and the program ends now that the run is over.
    ClosingAfterRun_ = true;
    close();
  }
}

void TFormMain::ButtonStopClick() { StopRequested_ = true; }

size_t TFormMain::FolderCount() { return static_cast<size_t>(FolderModel_->Count()); }

std::u16string TFormMain::FolderAt(size_t index) {
  if (index >= FolderCount()) return {};
  return FolderModel_->Record(static_cast<int>(index)).Path.toStdU16String();
}

bool TFormMain::RecurseSubfolders() { return ToolButtonRecourse->isChecked(); }
bool TFormMain::UseUnicodeCharacters() { return ToolButtonUnicode->isChecked(); }
bool TFormMain::TestModeOnly() { return ToolButtonModeTest->isChecked(); }

void TFormMain::ProcessMessages() {
  if (PumpClock_.isValid() && PumpClock_.elapsed() < PumpInterval) return;
  QCoreApplication::processEvents();
  PumpClock_.start();
}

void TFormMain::SetStatus(const std::u16string &text) {
  LabelStatus->setText(QString::fromStdU16String(text));
  LabelStatus->repaint();  // shown now, not when the run next pumps events
}

void TFormMain::SetProgress(int64_t position, int64_t maximum) {
  // The bar counts in int; a larger total is shown in proportion.
  int64_t divisor = 1;
  while (maximum / divisor > INT_MAX) divisor *= 2;
  const int scaledMaximum = static_cast<int>(std::max<int64_t>(maximum / divisor, 1));
  if (ProgressBar->maximum() != scaledMaximum) ProgressBar->setRange(0, scaledMaximum);
  ProgressBar->setValue(static_cast<int>(std::clamp<int64_t>(position / divisor, 0, scaledMaximum)));
}

void TFormMain::AddLogEntry(const kestrin::TLogRecord &record) { LogModel_->Append(record); }

void TFormMain::TextLogLineAdded(const std::u16string &) {
  // The engine keeps the text log; the window shows the rename log only.
}
