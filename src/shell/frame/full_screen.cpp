#include "shell/frame/full_screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/reading/find_bar.h"
#include "shell/reading/view_commands.h"

TFullScreen::TFullScreen(QMainWindow& Form, QMdiArea& Area, QList<QWidget*> Bars)
    : QObject(&Form), FForm(Form), FArea(Area), FBars(std::move(Bars)) {
  Action = new QAction(QStringLiteral("全画面表示"), &Form);
  Action->setObjectName(QStringLiteral("ViewFullScreen"));
  Action->setCheckable(true);
  Action->setShortcut(QKeySequence(Qt::Key_F11));
  // Taken before the focused view sees the key, as the frame's window keys are.
  Action->setShortcutContext(Qt::WindowShortcut);
  Form.addAction(Action);
  connect(Action, &QAction::triggered, this, [this] { Toggle(); });
}

void TFullScreen::Enter() {
  if (FActive) return;
  FActive = true;
  FFrameState = FForm.windowState();
  FWindow = FArea.currentSubWindow();
  if (FWindow) {
    FWindowWasMaximized = FWindow->isMaximized();
    FWindowGeometry = FWindow->geometry();
    FWindow->showMaximized();
  }
  for (QWidget* bar : FBars) bar->hide();
  FForm.showFullScreen();
  Action->setChecked(true);
  // Esc is watched only while full screen, so that it costs nothing otherwise.
  qApp->installEventFilter(this);
}

void TFullScreen::Leave() {
  if (!FActive) return;
  FActive = false;
  qApp->removeEventFilter(this);
  for (QWidget* bar : FBars) bar->show();
  FForm.setWindowState(FFrameState & ~Qt::WindowFullScreen);
  if (FWindow && !FWindowWasMaximized) {
    FWindow->showNormal();
    FWindow->setGeometry(FWindowGeometry);
  }
  FWindow.clear();
  Action->setChecked(false);
}

bool TFullScreen::EscapeLeaves(QObject* Target) const {
  auto* widget = qobject_cast<QWidget*>(Target);
  if (widget == nullptr || widget->window() != &FForm) return false;
  QMdiSubWindow* window = FArea.currentSubWindow();
  const TViewCommands* commands = TViewCommands::Of(window);
  return commands == nullptr || !commands->FindBar()->isVisible();
}

bool TFullScreen::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type type = Event->type();
  if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
        EscapeLeaves(Watched)) {
      if (type == QEvent::ShortcutOverride) {
        // No shortcut of the window takes it: the key press comes here.
        Event->accept();
      } else {
        Leave();
      }
      return true;
    }
  }
  return QObject::eventFilter(Watched, Event);
}
