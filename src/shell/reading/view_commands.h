#pragma once
// TViewCommands: what a user does with the page view of one document window beyond its own
// keys and mouse: find (the window's find bar), print, zoom and fit, rotate, go to a page, and
// the context menu that offers them. The shortcuts act while the focus is inside the window.
#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QObject>
#include <functional>

namespace corvane {
class TPdfControl;
}
class TFindBar;

class TViewCommands : public QObject {
 public:
  // Puts the find bar below the view of Window and adds the commands to Window, which owns
  // both.
  TViewCommands(QMdiSubWindow& Window, corvane::TPdfControl& Control);

  // The commands of the window, or nullptr when it has none.
  static TViewCommands* Of(const QWidget* Window);

  TFindBar* FindBar() const { return FFindBar; }
  corvane::TPdfControl& Control() const { return FControl; }

  void ZoomIn();
  void ZoomOut();
  void RotateClockwise();
  void RotateCounterClockwise();
  // Asks for a page number and goes there; anything but 1 .. page count is refused with a
  // message and changes nothing.
  void GoToPage();
  // The text the go-to-page input accepts: the 0-based page, or -1.
  static int ParsePageNumber(const QString& Text, int PageCount);

  // The context menu for a click at At (view coordinates), built afresh each time.
  QMenu* BuildContextMenu(QWidget* Parent, const QPoint& At = {});
  // Action goes into the last group of the context menu (the window's other capabilities).
  void AddMenuAction(QAction* Action) { FMenuActions << Action; }

  QAction* Find;
  QAction* FindNextAction;
  QAction* FindPreviousAction;
  QAction* Print;
  QAction* GoTo;
  QAction* ZoomInAction;
  QAction* ZoomOutAction;
  QAction* FitPage;
  QAction* FitWidth;
  QAction* RotateRight;
  QAction* RotateLeft;
  QAction* Copy;
  QAction* SelectAll;
  QAction* NightReading;

  // Told after the night-reading command changed the view's look.
  std::function<void()> OnNightReadingChanged;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QAction* Add(const char* Name, const char* Caption, const char* Hint,
               const QList<QKeySequence>& Keys);

  template <typename TCommand>
  void On(QAction* Action, TCommand Command);

  QMdiSubWindow& FWindow;
  corvane::TPdfControl& FControl;
  TFindBar* FFindBar;
  QList<QAction*> FMenuActions;
};
