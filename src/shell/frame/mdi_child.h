#pragma once
// TMDIChild: the document window. It shows one PDF file, read wholly into memory, and closes
// itself when its file is deleted or renamed (TMyThread).
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <memory>
#include <optional>

#include "platform/errors.h"
#include "shell/documents/file_watcher.h"

namespace corvane {
class TPdfControl;
class TPdfDocument;
class TMemoryStream;
}  // namespace corvane

// The toolkit's error for a file that cannot be opened: "ファイル %s は開けません。 %s ".
class EFOpenError : public corvane::Exception {
 public:
  EFOpenError(const QString& FileName, const QString& SystemText);
};

// Reads the whole file into Stream.
void LoadFileIntoStream(corvane::TMemoryStream& Stream, const QString& FileName);

class TMDIChild : public QMdiSubWindow {
 public:
  // Joins Area as a maximised window with the design caption.
  explicit TMDIChild(QMdiArea* Area);
  ~TMDIChild() override;

  // Shows sourcefile: view, caption, watcher, loaded document. Errors pass to the caller; the
  // window keeps what was reached until then.
  void init();

  // The full path of the file, set by the creator before init.
  QString sourcefile;
  // The 0-based page init shows once the file is loaded (one past the end shows the last);
  // none: the view's own first page.
  std::optional<int> initialpage;
  // The file watcher; it frees itself when it ends.
  std::weak_ptr<TMyThread> thread;

  // The page view, a child the window owns; nullptr before init has made it.
  corvane::TPdfControl* Control() const;
  // The view's document, or nullptr before init has made the view.
  corvane::TPdfDocument* Document() const;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void FormClose(QCloseEvent* Event);
  void StopWatcher();
};
