#pragma once
// TPositionKeeper: brings one document window back to where its file was left, and keeps the
// position store up to date while the reader moves. It only reads and sets the page view's
// public properties; the store writes later, off the way of the change. Every change is taken
// into the store as it happens, so a window that goes (closed, or destroyed with the program)
// has nothing left to hand over.
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "shell/memory/position_store.h"

namespace corvane {
class TPdfControl;
}
class TSidePane;

class TPositionKeeper : public QObject {
 public:
  // Restores Path's remembered position in Control, whose document is loaded, and follows it
  // from then on. InitialPage (0-based), when given, replaces the remembered page and the
  // view starts at its top. Parent owns the keeper and must not outlive Control.
  TPositionKeeper(QObject* Parent, TPositionStore& Store, corvane::TPdfControl& Control,
                  const QString& Path, std::optional<int> InitialPage = std::nullopt);

  // For the program's store (none: nothing happens and nullptr is returned): a keeper owned by
  // Window for its view.
  static TPositionKeeper* Attach(QObject& Window, corvane::TPdfControl& Control,
                                 const QString& Path,
                                 std::optional<int> InitialPage = std::nullopt);
  // The keeper of the view inside Window, or nullptr.
  static TPositionKeeper* Of(const QObject* Window);

  // Remembers Pane, of the same window, with the view: its remembered state is set at once,
  // and every change the reader makes to it is kept.
  void FollowSidePane(TSidePane& Pane);

  // What would be remembered now.
  TViewPosition Current() const;
  // Remembers Current in the store.
  void Capture();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ViewChanged();
  void Scrolled();
  void ApplyScroll();

  TPositionStore& FStore;
  corvane::TPdfControl& FControl;
  QString FPath;
  TViewPosition FPosition;
  // The window may destroy the pane first.
  QPointer<TSidePane> FSidePane;
  // The remembered scroll waits for the view's final size: it is set again at every layout
  // until the reader scrolls or leaves the page.
  bool FScrollPending = false;
  int FApplying = 0;
  bool FStored = false;
};
