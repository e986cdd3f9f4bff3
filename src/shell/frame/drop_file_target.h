#pragma once
// TDropFileTarget: makes a window a target for files dragged from the desktop (copy and link
// drags of local files). Drops on the window's children that take no drops of their own reach
// it too. An error out of the handler is swallowed and the drop reported as failed.
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <functional>

class QMimeData;

class TDropFileTarget : public QObject {
 public:
  explicit TDropFileTarget(QWidget* Target);

  // The dropped paths, in the order of the drag's list.
  std::function<void(const QStringList& Files)> OnDrop;

  static QStringList LocalFiles(const QMimeData* Data);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QWidget* FTarget;
};
