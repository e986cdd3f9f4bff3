#pragma once
// TFullScreen: F11 shows the frame full screen with only the active document: tool bar, tab
// bar and status bar hidden, the document window maximised. F11 again, or Esc while the
// window's find bar is closed, brings back what was there before.
#include <QAction>
#include <QObject>
#include <QPointer>
#include <QRect>

class TMainForm;
class QMdiSubWindow;

class TFullScreen : public QObject {
 public:
  explicit TFullScreen(TMainForm& Form);

  bool Active() const { return FActive; }
  void Enter();
  void Leave();
  void Toggle() { FActive ? Leave() : Enter(); }

  QAction* Action;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool EscapeLeaves(QObject* Target) const;

  TMainForm& FForm;
  bool FActive = false;
  // What Leave puts back.
  Qt::WindowStates FFrameState;
  QPointer<QMdiSubWindow> FWindow;
  bool FWindowWasMaximized = false;
  QRect FWindowGeometry;
};
