// The MDI window keys: Ctrl+F4 closes the active document window through its close handler,
// Ctrl+F6 / Ctrl+Tab and Ctrl+Shift+F6 / Ctrl+Shift+Tab go round the windows, also while the
// page view or one of its form fields has the keyboard.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPointer>
#include <QTest>
#include <memory>

#include "control/pdf_control.h"
#include "core/page.h"
#include "shell/documents/file_watcher.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/shell_support.h"

namespace {

class MdiWindowKeysTest : public TFrameTest {
 protected:
  void SetUp() override {
    TFrameTest::SetUp();
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
      form->OpenChildWindow(folder.CopyFixture("forms.pdf", QString::fromLatin1(name)));
    ASSERT_EQ(form->MDIChildCount(), 3);
    Pump(50);
  }

  TMDIChild* Child(int Index) const { return form->MDIChildren().at(Index); }

  // Gives the keyboard to the page view of the active window; with Field, to its "name" field.
  corvane::TPdfControl* FocusView(bool Field) {
    corvane::TPdfControl* view = form->ActiveMDIChild()->Control();
    view->setFocus();
    EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == view; }));
    if (Field) {
      const corvane::TPoint p = view->PageToDevice(300, 752);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(p.X, p.Y));
      EXPECT_EQ(view->CurrentPage()->FormGetFocusedText(), u"Alice") << "no field focused";
    }
    return view;
  }
};

struct TCycleCase {
  const char* Name;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  int Step;  // +1 next, -1 previous
};

class MdiWindowCycleTest : public MdiWindowKeysTest,
                           public testing::WithParamInterface<std::tuple<TCycleCase, bool>> {};

TEST_P(MdiWindowCycleTest, GoesToTheNextOrPreviousWindow) {
  const auto& [key, field] = GetParam();
  form->MdiArea->setActiveSubWindow(Child(1));
  ASSERT_TRUE(WaitUntil([&] { return form->ActiveMDIChild() == Child(1); }));
  FocusView(field);
  QTest::keyClick(QApplication::focusWidget(), key.Key, key.Modifiers);
  EXPECT_EQ(form->ActiveMDIChild(), Child((1 + key.Step + 3) % 3));
  QTest::keyClick(QApplication::focusWidget(), key.Key, key.Modifiers);
  EXPECT_EQ(form->ActiveMDIChild(), Child((1 + 2 * key.Step + 3) % 3)) << "no wrap-around";
  EXPECT_EQ(form->MDIChildCount(), 3);
}

const TCycleCase CycleCases[] = {
    {"CtrlF6", Qt::Key_F6, Qt::ControlModifier, +1},
    {"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, +1},
    {"CtrlShiftF6", Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, -1},
    {"CtrlShiftTab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
    // What X delivers for Shift+Tab.
    {"CtrlShiftBacktab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
};

INSTANTIATE_TEST_SUITE_P(Keys, MdiWindowCycleTest,
                         testing::Combine(testing::ValuesIn(CycleCases), testing::Bool()),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param).Name) +
                                  (std::get<1>(Info.param) ? "InAField" : "InTheView");
                         });

TEST_F(MdiWindowKeysTest, CtrlF4ClosesTheActiveWindowThroughItsCloseHandler) {
  form->OpenChildWindow(folder.CopyFixture("forms.pdf", QStringLiteral("d.pdf")));
  enum TFocus { fcView, fcField, fcNone };
  for (TFocus focus : {fcView, fcField, fcNone}) {
    SCOPED_TRACE(focus == fcView ? "page view" : focus == fcField ? "form field" : "no widget");
    QPointer<TMDIChild> active = form->ActiveMDIChild();
    ASSERT_TRUE(active);
    std::weak_ptr<TMyThread> watcher = active->thread;
    const int before = form->MDIChildCount();
    QWidget* target = form.get();
    if (focus == fcNone) {
      // As after a click on a tab, which takes no focus: the frame is active, nothing focused.
      if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
      ASSERT_EQ(QApplication::focusWidget(), nullptr);
    } else {
      target = FocusView(focus == fcField);
    }
    QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier);
    // The close handler stops the watcher and frees the window.
    EXPECT_TRUE(WaitUntil([&] { return active.isNull() && watcher.expired(); }));
    EXPECT_EQ(form->MDIChildCount(), before - 1);
  }
  // The system menu still names the key beside its Close item.
  QStringList keys;
  for (QAction* item : Child(0)->systemMenu()->actions()) keys << item->shortcut().toString();
  EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+F4")));
  // Keys of the fields themselves still reach them: Tab goes on to the empty "notes".
  corvane::TPdfControl* view = FocusView(true);
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_EQ(view->CurrentPage()->FormGetFocusedText(), u"");
  EXPECT_EQ(form->MDIChildCount(), 1);
}

}  // namespace
