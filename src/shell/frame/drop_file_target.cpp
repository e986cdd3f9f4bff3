#include "shell/frame/drop_file_target.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Copy when the source allows it, else link; nothing when it offers neither.
Qt::DropAction AcceptedAction(Qt::DropActions Offered) {
  if (Offered & Qt::CopyAction) return Qt::CopyAction;
  if (Offered & Qt::LinkAction) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

}  // namespace

TDropFileTarget::TDropFileTarget(QWidget* Target) : QObject(Target), FTarget(Target) {
  FTarget->setAcceptDrops(true);
  FTarget->installEventFilter(this);
}

QStringList TDropFileTarget::LocalFiles(const QMimeData* Data) {
  QStringList files;
  if (Data == nullptr || !Data->hasUrls()) return files;
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

bool TDropFileTarget::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FTarget) return false;
  switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(Event);
      const Qt::DropAction action = AcceptedAction(drag->possibleActions());
      if (action != Qt::IgnoreAction && !LocalFiles(drag->mimeData()).isEmpty()) {
        drag->setDropAction(action);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(Event);
      const Qt::DropAction action = AcceptedAction(drop->possibleActions());
      const QStringList files = LocalFiles(drop->mimeData());
      if (action == Qt::IgnoreAction || files.isEmpty()) {
        drop->ignore();
        return true;
      }
      try {
        if (OnDrop) OnDrop(files);
        drop->setDropAction(action);
        drop->accept();
      } catch (...) {
        // A failed drop shows nothing; the drag source learns that nothing was dropped.
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
      }
      return true;
    }
    default:
      return false;
  }
}
