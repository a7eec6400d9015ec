// The Qt window as the host of a run (WindowRunHost.h): Start and Stop, the
// options read live, the status and progress shown at once, the window's
// events pumped while the run walks.
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "FormMain.h"

void TFormMain::ButtonProcessClick() {
  const std::optional<std::u16string> error = RunFromStartButton();
  if (error) ShowStandardError(QString::fromStdU16String(*error));
  // Decline during the run stopped it; the program ends now.
  if (CloseDuringRun_.EndIfDeclined()) return;
  // A window closed during the run wrote its settings then, and closes now
  // that the run is over.
  if (CloseDuringRun_.RunReturned(Running())) close();
}

void TFormMain::RunStarting() {
  QApplication::setOverrideCursor(Qt::BusyCursor);
  ButtonStop->setEnabled(true);
  ButtonProcess->setEnabled(false);
  SetStatusOpaque(true);
}

void TFormMain::RunEnded() {
  SetStatusOpaque(false);
  ProgressBar->setValue(0);
  ButtonStop->setEnabled(false);
  ButtonProcess->setEnabled(true);
  QApplication::restoreOverrideCursor();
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

void TFormMain::ButtonStopClick() { RequestStop(); }

bool TFormMain::OptionDown(kestrin::MainWindowDesign::TOptionButton button) const {
  const QToolButton *const buttons[] = {ToolButtonUtf8, ToolButtonRecourse, ToolButtonUnicode, ToolButtonModeTest};
  return buttons[button]->isChecked();
}

void TFormMain::PumpMessages() { QCoreApplication::processEvents(); }

void TFormMain::ShowStatus(const std::u16string &text) {
  LabelStatus->setText(QString::fromStdU16String(text));
  // Shown now, not when the run next pumps events. A repaint draws every
  // part of the window waiting to be drawn, which is why new log lines wait
  // for the pump instead of making the log view wait here.
  LabelStatus->repaint();
}

void TFormMain::ShowProgress(int position, int maximum) {
  if (ProgressBar->maximum() != maximum) ProgressBar->setRange(0, maximum);
  ProgressBar->setValue(position);
}

int TFormMain::ProgressBarPixels() { return ProgressBar->width(); }

void TFormMain::AppendLogLines(std::vector<kestrin::TLogRecord> &lines) { LogModel_->AppendAll(lines); }
