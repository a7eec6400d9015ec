// The window as the host of a run: Start and Stop, the options read live,
// the status and progress shown at once, the window's events pumped while
// the run walks.
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <climits>
#include <cstdlib>

#include "FormMain.h"

namespace {

// Pumping the window's events costs a relayout of the log view when lines
// were added, so it runs at most this often; the window still answers at
// once to the eye.
constexpr qint64 PumpInterval = 16;  // milliseconds

// New log lines reach the log view at most this often: each batch makes the
// view lay out all its lines and repaint what it shows, which costs as much
// as a great many entries of the walk.
constexpr qint64 LogBatchInterval = 100;  // milliseconds

}  // namespace

void TFormMain::ButtonProcessClick() {
  if (Running_) return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  StopRequested_ = false;
  ButtonStop->setEnabled(true);
  ButtonProcess->setEnabled(false);
  Running_ = true;
  SetStatusOpaque(true);
  PumpClock_.invalidate();  // the first entry pumps at once
  LogBatchClock_.invalidate();

  kestrin::RunResult result;
  try {
    result = Engine_.Run(*this);
  } catch (const std::exception &e) {
    result.outcome = kestrin::RunOutcome::LogSaveFailed;
    result.errorMessage = QString::fromLocal8Bit(e.what()).toStdU16String();
  }

  FlushPendingLog();
  SetStatusOpaque(false);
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

void TFormMain::SetStatusOpaque(bool opaque) {
  // During a run the status is repainted at once for every folder. A label
  // that lets the group box show through makes each of those repaints draw
  // the group box too; an opaque one draws itself alone. Its fill is the
  // colour the group box shows at that place, taken from the group box
  // drawn without its children, so nothing changes to the eye.
  if (opaque) {
    const QPoint at = LabelStatus->mapTo(GroupBoxContainer, LabelStatus->rect().center());
    QImage behind(1, 1, QImage::Format_ARGB32_Premultiplied);
    behind.fill(palette().color(QPalette::Window));
    GroupBoxContainer->render(&behind, QPoint(), QRegion(at.x(), at.y(), 1, 1), QWidget::DrawWindowBackground);
    QPalette colours = LabelStatus->palette();
    colours.setColor(QPalette::Window, behind.pixelColor(0, 0));
    LabelStatus->setPalette(colours);
  }
  LabelStatus->setAutoFillBackground(opaque);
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
bool TFormMain::DecodeUtf8Sequences() { return ToolButtonUtf8->isChecked(); }

void TFormMain::ProcessMessages() {
  if (PumpClock_.isValid() && PumpClock_.elapsed() < PumpInterval) return;
  if (!LogBatchClock_.isValid() || LogBatchClock_.elapsed() >= LogBatchInterval) {
    FlushPendingLog();
    LogBatchClock_.start();
  }
  QCoreApplication::processEvents();
  PumpClock_.start();
}

void TFormMain::SetStatus(const std::u16string &text) {
  LabelStatus->setText(QString::fromStdU16String(text));
  // Shown now, not when the run next pumps events. A repaint draws every
  // part of the window waiting to be drawn, which is why new log lines wait
  // for the pump instead of making the log view wait here.
  LabelStatus->repaint();
}

void TFormMain::SetProgress(int64_t position, int64_t maximum) {
  // The bar counts in int; a larger total is shown in proportion.
  int64_t divisor = 1;
  while (maximum / divisor > INT_MAX) divisor *= 2;
  const int scaledMaximum = static_cast<int>(std::max<int64_t>(maximum / divisor, 1));
  const int value = static_cast<int>(std::clamp<int64_t>(position / divisor, 0, scaledMaximum));
  if (ProgressBar->maximum() != scaledMaximum) {
    ProgressBar->setRange(0, scaledMaximum);
  } else if (value != 0 && value != scaledMaximum) {
    // The bar repaints at once when its picture changes, and even asking it
    // costs; a step smaller than a pixel changes nothing on screen, so it is
    // left for a later step.
    const int64_t step = std::abs(int64_t{value} - ProgressBar->value());
    if (step * ProgressBar->width() < scaledMaximum) return;
  }
  ProgressBar->setValue(value);
}

void TFormMain::AddLogEntry(const kestrin::TLogRecord &record) {
  if (Running_) {
    PendingLog_.push_back(record);
  } else {
    LogModel_->Append(record);
  }
}

void TFormMain::FlushPendingLog() { LogModel_->AppendAll(PendingLog_); }

void TFormMain::TextLogLineAdded(const std::u16string &) {
  // The engine keeps the text log; the window shows the rename log only.
}
