// The main window and the About box from the keyboard: the Tab order, the
// tool bars' arrow keys, the access keys, the tool bar commands' own keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "FormAboutBox.h"
#include "FormAboutDefs.h"
#include "WindowDesign.h"
#include "WindowFixture.h"

namespace {

class FormMainKeysTest : public WindowFixture {
 protected:
  TFormMain &OpenActive() {
    TFormMain &form = OpenWindow();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }
  // A key as the user presses it: to the widget with the focus.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }
  // The stop of the Tab order that has the focus (a tool bar for its button).
  QString FocusName() const {
    QWidget *focus = QApplication::focusWidget();
    if (focus && qobject_cast<QToolBar *>(focus->parentWidget())) focus = focus->parentWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
  }
  // Until the condition holds (an access key clicks its button a moment
  // later, as a click shows), at most two seconds.
  template <typename Condition>
  static bool Eventually(Condition condition) {
    for (int i = 0; i < 100 && !condition(); ++i) QTest::qWait(20);
    return condition();
  }
  void ListOneEscapedName() {
    Temp.MakeFile(QStringLiteral("tree/a%20b.txt"));
    Form->AddFolder(Temp.Path() + QStringLiteral("tree/"));
    Form->ToolButtonModeTest->setChecked(true);
  }
};

TEST_F(FormMainKeysTest, TabAndShiftTabMoveTheFocusInTheDesignOrder) {
  TFormMain &form = OpenActive();
  QStringList stops;
  for (const std::u16string_view name : kestrin::MainWindowDesign::TabOrder)
    if (name != u"ButtonStop") stops << QString::fromUtf16(name.data(), name.size());  // disabled while idle
  form.ToolBarCommandsFolder->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(FocusName(), stops[0]);
  for (int n = 1; n <= stops.size(); ++n) {
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), stops[n % stops.size()]) << "Tab " << n;
  }
  for (int n = 1; n <= stops.size(); ++n) {
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusName(), stops[(stops.size() - n) % stops.size()]) << "Shift+Tab " << n;
  }
}

TEST_F(FormMainKeysTest, ToolBarButtonsArePressedFromTheKeyboard) {
  TFormMain &form = OpenActive();
  form.ToolBarCommandsOptions->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(QApplication::focusWidget(), form.ToolButtonUtf8);  // the bar's first button
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), form.ToolButtonModeTest);
  Press(Qt::Key_Space);
  EXPECT_TRUE(form.ToolButtonModeTest->isChecked());
  Press(Qt::Key_Right);  // round the bar
  EXPECT_EQ(QApplication::focusWidget(), form.ToolButtonUtf8);
}

TEST_F(FormMainKeysTest, AccessKeysPressButtonsAndOpenMenus) {
  TFormMain &form = OpenActive();
  ListOneEscapedName();
  form.Folders->setFocus();
  Press(Qt::Key_S, Qt::AltModifier);  // Start
  EXPECT_TRUE(Eventually([&] { return form.Log().rowCount() == 1; }));

  // Alt+H opens "Help", A chooses "About...".
  Press(Qt::Key_H, Qt::AltModifier);
  QMenu *help = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  ASSERT_NE(help, nullptr);
  QTest::keyClick(help, Qt::Key_A);
  ASSERT_NE(form.FormAbout->Box(), nullptr);
  EXPECT_TRUE(form.FormAbout->Box()->isVisible());
  form.FormAbout->Box()->close();

  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Press(Qt::Key_X, Qt::AltModifier);  // Exit
  EXPECT_TRUE(Eventually([&] { return !form.isVisible(); }));
}

TEST_F(FormMainKeysTest, InsertDeleteF5AndEscapeCarryOutTheirCommands) {
  TFormMain &form = OpenActive();
  ListOneEscapedName();
  Temp.MakeFile(QStringLiteral("other/x.txt"));
  form.AddFolder(Temp.Path() + QStringLiteral("other/"));

  form.VirtualStringTreeLog->setFocus();
  form.Folders->selectionModel()->select(form.Folders->model()->index(1, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  Press(Qt::Key_Delete);
  ASSERT_EQ(form.FolderList().Count(), 1u);

  Press(Qt::Key_Escape);  // idle: nothing to stop
  EXPECT_FALSE(form.ButtonStop->isEnabled());
  form.ButtonClose->setFocus();
  Press(Qt::Key_F5);
  EXPECT_EQ(form.Log().rowCount(), 1);

  // Escape during a run stops it: pressed when the run first pumps.
  for (int i = 0; i < 300; ++i) Temp.MakeFile(QStringLiteral("tree/f%20") + QString::number(i));
  QTimer::singleShot(0, &form, [this] { Press(Qt::Key_Escape); });
  Press(Qt::Key_F5);
  EXPECT_TRUE(form.StopRequested());
  EXPECT_LT(form.Log().rowCount(), 302);

  // Insert shows the folder picker (answered with Cancel here).
  bool shown = false;
  QTimer::singleShot(0, &form, [&shown] {
    if (QWidget *modal = QApplication::activeModalWidget()) {
      shown = true;
      QTest::keyClick(modal, Qt::Key_Escape);
    }
  });
  Press(Qt::Key_Insert);
  EXPECT_TRUE(shown);
}

// The About box: Enter is OK, Escape closes it without declining, closed by
// the window system it opens again; OK and Decline carry their hints.
TEST_F(FormMainKeysTest, AboutBoxKeysAndItOpensAgainAfterClosing) {
  TFormMain &form = OpenActive();
  int declines = 0, oks = 0;
  form.OnApplicationEnd = [&declines] { ++declines; };
  form.FormAbout->AlphaBlendedClose = false;
  form.FormAbout->OnOKClick = [&oks](QObject *) { ++oks; };
  const auto open = [&] {
    form.FormAbout->ShowAbout(false);
    TFormAboutBox *box = form.FormAbout->Box();
    box->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    EXPECT_TRUE(box->isVisible());
    return box;
  };
  TFormAboutBox *box = open();
  EXPECT_EQ(box->focusWidget(), box->ButtonOK);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(oks, 1);

  box = open();
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(declines, 0);

  box = open();
  box->close();  // as Alt+F4 closes it
  EXPECT_FALSE(box->isVisible());
  box = open();
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(declines, 0);
  EXPECT_EQ(box->ButtonOK->toolTip(), QStringLiteral("Accept"));
  EXPECT_EQ(box->ButtonDecline->toolTip(), QStringLiteral("Decline license"));
}

}  // namespace
