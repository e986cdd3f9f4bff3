#pragma once
// Synthesised mouse and key events for the view tests of input, links and form fields: sent
// to the view as Qt delivers them (mouse to the viewport, keys to the control).
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>

#include "control/pdf_control_accessible.h"
#include "control_fixture.h"
#include "core/page.h"

namespace corvane::test {

class InputTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // No test may reach the desktop's browser or file opener.
    TPdfControl::SetShellOpener([this](const QUrl& Url) {
      Opened.push_back(Url);
      return true;
    });
  }
  void TearDown() override {
    TPdfControl::SetShellOpener({});
    ControlTest::TearDown();
  }

  void SendMouse(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                 Qt::KeyboardModifiers Modifiers) {
    QWidget* vp = Control->viewport();
    QMouseEvent event(Type, QPointF(P), QPointF(vp->mapToGlobal(P)), Button, Buttons, Modifiers);
    QApplication::sendEvent(vp, &event);
  }
  void Press(QPoint P, Qt::MouseButton Button = Qt::LeftButton,
             Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    SendMouse(QEvent::MouseButtonPress, P, Button, Button, Modifiers);
  }
  void Release(QPoint P, Qt::MouseButton Button = Qt::LeftButton) {
    SendMouse(QEvent::MouseButtonRelease, P, Button, Qt::NoButton, Qt::NoModifier);
  }
  // Buttons: what is held while moving (NoButton: hovering).
  void Move(QPoint P, Qt::MouseButtons Buttons = Qt::LeftButton) {
    SendMouse(QEvent::MouseMove, P, Qt::NoButton, Buttons, Qt::NoModifier);
  }
  void Click(QPoint P, Qt::MouseButton Button = Qt::LeftButton) {
    Press(P, Button);
    Release(P, Button);
  }
  // As Qt delivers a double click: press, release, double-click press, release.
  void DoubleClick(QPoint P) {
    Click(P);
    SendMouse(QEvent::MouseButtonDblClick, P, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Release(P);
  }
  void Drag(QPoint From, QPoint To) {
    Press(From);
    Move(To);
    Release(To);
  }
  void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, int Times = 1) {
    for (int i = 0; i < Times; ++i) QTest::keyClick(Control.get(), K, Modifiers);
  }
  void Type(const QString& Text) { QTest::keyClicks(Control.get(), Text); }

  // Client point of a page point of the current page.
  QPoint At(double PageX, double PageY) {
    const TPoint p = Control->PageToDevice(PageX, PageY);
    return {p.X, p.Y};
  }
  // Client rectangle of a character's box.
  QRect CharRect(int Index) {
    const TRect r = Control->PageToDevice(Control->CurrentPage()->GetCharBox(Index));
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
  }
  QPoint CharCentre(int Index) { return CharRect(Index).center(); }

  static QString ClipboardText() { return QApplication::clipboard()->text(); }
  static void SetClipboardText(const QString& Text) { QApplication::clipboard()->setText(Text); }

  std::vector<QUrl> Opened;
};

// A page-sized view whose tests may switch an assistive technology on and catch the events
// sent to it; both are undone after each test.
class KeyboardReaderTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Show(800, 1132);
  }
  void TearDown() override {
    QAccessible::setActive(false);
    SetAccessibleEventSender({});
    InputTest::TearDown();
  }
};

}  // namespace corvane::test
