// The Qt window's keyboard access, as the Win32 window's: Tab and Shift+Tab
// along the design's Tab order, each tool bar one stop with the arrow keys
// moving between its buttons (Space presses one), and the tool bar commands'
// own keys. The access keys are the captions' marks, which Qt reads itself.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "FormMain.h"
#include "WindowDesign.h"

namespace {

namespace Design = kestrin::MainWindowDesign;

QKeySequence KeyOf(Design::TShortcutKey key) {
  switch (key) {
    case Design::TShortcutKey::Insert: return QKeySequence(Qt::Key_Insert);
    case Design::TShortcutKey::Delete: return QKeySequence(Qt::Key_Delete);
    case Design::TShortcutKey::F5: return QKeySequence(Qt::Key_F5);
    case Design::TShortcutKey::Escape: return QKeySequence(Qt::Key_Escape);
  }
  return {};
}

// The bar's own buttons, without Qt's extension button.
QList<QToolButton *> ButtonsOf(QToolBar *bar) {
  QList<QToolButton *> buttons = bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
  buttons.removeIf([](QToolButton *b) { return b->objectName() == QLatin1String("qt_toolbar_ext_button"); });
  return buttons;
}

}  // namespace

QWidget *TFormMain::FocusStop(int index) const {
  const std::u16string_view name = Design::TabOrder[static_cast<size_t>(index)];
  return findChild<QWidget *>(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
}

void TFormMain::SetUpKeyboard() {
  // A tool bar's buttons take the focus only through the bar: from Tab
  // (the button last in hand) and from the arrow keys.
  for (QToolBar *bar : {ToolBarCommandsFolder, ToolBarCommandsOptions}) {
    bar->setFocusPolicy(Qt::TabFocus);
    bar->installEventFilter(this);
    for (QToolButton *button : ButtonsOf(bar)) {
      button->setFocusPolicy(Qt::NoFocus);
      button->installEventFilter(this);
    }
  }
  for (const Design::TShortcut &shortcut : Design::Shortcuts) {
    auto *key = new QShortcut(KeyOf(shortcut.Key), this);
    key->setContext(Qt::WindowShortcut);
    const Design::TKeyCommand command = shortcut.Command;
    connect(key, &QShortcut::activated, this, [this, command] {
      switch (command) {
        case Design::TKeyCommand::AddFolder: ButtonAddDirClick(); break;
        case Design::TKeyCommand::RemoveFolder: ButtonRemoveFolderClick(); break;
        // A disabled button's key does nothing.
        case Design::TKeyCommand::Start: if (ButtonProcess->isEnabled()) ButtonProcess->click(); break;
        case Design::TKeyCommand::Stop: if (ButtonStop->isEnabled()) ButtonStop->click(); break;
      }
    });
  }
}

bool TFormMain::focusNextPrevChild(bool next) {
  // The stop in hand: the focus widget, or the tool bar whose button has it.
  QWidget *focus = QApplication::focusWidget();
  if (focus && qobject_cast<QToolBar *>(focus->parentWidget())) focus = focus->parentWidget();
  const int count = static_cast<int>(Design::TabOrder.size());
  int at = -1;
  for (int n = 0; n < count; ++n)
    if (FocusStop(n) == focus) at = n;
  if (at < 0) return QMainWindow::focusNextPrevChild(next);
  for (int step = 1; step < count; ++step) {
    QWidget *stop = FocusStop(((next ? at + step : at - step) % count + count) % count);
    if (stop && stop->isEnabled() && stop->isVisible()) {
      stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return true;
}

bool TFormMain::ToolBarKey(QObject *watched, QEvent *event) {
  auto *bar = qobject_cast<QToolBar *>(watched);
  if (bar && (bar == ToolBarCommandsFolder || bar == ToolBarCommandsOptions) && event->type() == QEvent::FocusIn) {
    // The bar hands the focus on to its first button.
    for (QToolButton *first : ButtonsOf(bar))
      if (first->isEnabled()) {
        first->setFocus(static_cast<QFocusEvent *>(event)->reason());
        break;
      }
    return false;
  }
  auto *button = qobject_cast<QToolButton *>(watched);
  if (!button || event->type() != QEvent::KeyPress) return false;
  bar = qobject_cast<QToolBar *>(button->parentWidget());
  if (bar != ToolBarCommandsFolder && bar != ToolBarCommandsOptions) return false;
  const int key = static_cast<QKeyEvent *>(event)->key();
  int step = 0;
  if (key == Qt::Key_Left || key == Qt::Key_Up) step = -1;
  else if (key == Qt::Key_Right || key == Qt::Key_Down) step = 1;
  if (step == 0) return false;  // Space presses the button itself
  const QList<QToolButton *> buttons = ButtonsOf(bar);
  const int count = static_cast<int>(buttons.size());
  const int at = static_cast<int>(buttons.indexOf(button));
  for (int n = 1; n < count; ++n) {
    QToolButton *next = buttons[((at + step * n) % count + count) % count];
    if (next->isEnabled()) {
      next->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
  return true;
}
