#pragma once
// TCloseGuard: marks and typed form input are never dropped without asking. A document window
// whose marks or form fields changed since the last save asks 保存 / 保存しない / キャンセル,
// naming what changed, before it closes; 保存しない drops its recovery entry too. When
// its file has gone meanwhile (the watcher is closing it), 名前を付けて保存 takes the place of
// 保存. The frame asks every such window before it closes.
#include <QList>
#include <QObject>
#include <functional>

class TMDIChild;

class TCloseGuard : public QObject {
 public:
  // Watches Frame's close, asking each of Windows; Frame owns the guard.
  TCloseGuard(QWidget& Frame, std::function<QList<TMDIChild*>()> Windows);

  // Asks before Window closes by itself (its close box, or its file went).
  void Watch(TMDIChild& Window);

  // Whether Window may close now: at once without changes, else as the reader answers (a save
  // that fails or is cancelled keeps the window).
  static bool MayClose(TMDIChild& Window);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QWidget& FFrame;
  const std::function<QList<TMDIChild*>()> FWindows;
};
