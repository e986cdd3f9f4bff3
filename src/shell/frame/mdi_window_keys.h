#pragma once
// TMdiWindowKeys: the keys every MDI frame gives its document windows. Ctrl+F4 closes the
// active window as its close box would; Ctrl+F6 and Ctrl+Tab activate the next window,
// Ctrl+Shift+F6 and Ctrl+Shift+Tab the previous one. They act wherever the focus is in the
// frame, the page view and its form fields included.
#include <QAction>
#include <QMdiArea>
#include <QObject>
#include <QWidget>

class TMdiWindowKeys : public QObject {
 public:
  // The keys become shortcuts of Frame's window and act on Area's windows.
  TMdiWindowKeys(QMdiArea* Area, QWidget* Frame);

  QAction* CloseWindow;
  QAction* NextWindow;
  QAction* PreviousWindow;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};
