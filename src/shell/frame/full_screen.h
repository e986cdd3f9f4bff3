#pragma once
// TFullScreen: F11 shows the frame full screen with only the active document: tool bar, tab
// bar and status bar hidden, the document window maximised. F11 again, or Esc while the
// window's find bar is closed, brings back what was there before.
#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

class TFullScreen : public QObject {
 public:
  // For Frame, whose document windows are in Area; Bars are hidden while full screen.
  TFullScreen(QMainWindow& Frame, QMdiArea& Area, QList<QWidget*> Bars);

  bool Active() const { return FActive; }
  void Enter();
  void Leave();
  void Toggle() { FActive ? Leave() : Enter(); }

  QAction* Action;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool EscapeLeaves(QObject* Target) const;

  QMainWindow& FForm;
  QMdiArea& FArea;
  const QList<QWidget*> FBars;
  bool FActive = false;
  // What Leave puts back.
  Qt::WindowStates FFrameState;
  QPointer<QMdiSubWindow> FWindow;
  bool FWindowWasMaximized = false;
  QRect FWindowGeometry;
};
