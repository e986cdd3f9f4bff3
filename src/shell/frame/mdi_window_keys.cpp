#include "shell/frame/mdi_window_keys.h"

#include <QChildEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

const QKeySequence CloseKey(Qt::CTRL | Qt::Key_F4);

// A shortcut of the frame's whole window: it is taken before the focused widget sees the key,
// so a page view that hands keys to its form fields cannot swallow it.
QAction* WindowKey(QWidget* Frame, const QList<QKeySequence>& Keys) {
  auto* action = new QAction(Frame);
  action->setShortcuts(Keys);
  action->setShortcutContext(Qt::WindowShortcut);
  Frame->addAction(action);
  return action;
}

// Each window's own system menu binds Ctrl+F4 to its Close item in the whole frame: with two
// windows the key would be ambiguous and do nothing. The item keeps the key as its label.
void TakeCloseKey(QMdiSubWindow* Window) {
  if (Window->systemMenu() == nullptr) return;
  for (QAction* item : Window->systemMenu()->actions())
    if (item->shortcuts().contains(CloseKey)) Window->removeAction(item);
}

}  // namespace

TMdiWindowKeys::TMdiWindowKeys(QMdiArea* Area, QWidget* Frame)
    : QObject(Frame),
      CloseWindow(WindowKey(Frame, {CloseKey})),
      NextWindow(WindowKey(
          Frame, {QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)})),
      // X delivers Shift+Tab as Backtab.
      PreviousWindow(WindowKey(Frame, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6),
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)})) {
  connect(CloseWindow, &QAction::triggered, Area, [Area] {
    // close() runs the window's close handler, as its close box does.
    if (QMdiSubWindow* window = Area->currentSubWindow()) window->close();
  });
  connect(NextWindow, &QAction::triggered, Area, [Area] { Area->activateNextSubWindow(); });
  connect(PreviousWindow, &QAction::triggered, Area, [Area] { Area->activatePreviousSubWindow(); });
  // Windows join the area as children of its viewport.
  Area->viewport()->installEventFilter(this);
  for (QMdiSubWindow* window : Area->subWindowList()) TakeCloseKey(window);
}

bool TMdiWindowKeys::eventFilter(QObject* Watched, QEvent* Event) {
  // Only the viewport is watched; the area is not asked, as the viewport's last events come
  // while it is half destroyed.
  if (Event->type() == QEvent::ChildAdded)
    if (auto* window = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(Event)->child()))
      TakeCloseKey(window);
  return QObject::eventFilter(Watched, Event);
}
