#pragma once
// TDocumentSaver: saving a document window's document with the values typed into its form.
// Every save goes through the program's one way of writing a file: a temporary file beside the
// target, flushed and renamed over it, links kept; a failure leaves the old file as it was. A
// signed document is saved as an incremental update. Save As writes a copy: the window stays on
// its file.
#include <sys/stat.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "shell/documents/file_watcher.h"

namespace corvane {
class TPdfControl;
class TPdfDocument;
}  // namespace corvane

// Saves Document to Path, replacing what is there only once the whole document is on disk.
// Returns the file now at Path as written. Raises on failure.
struct stat SaveDocumentFile(corvane::TPdfDocument& Document, const QString& Path);

// Asks above Parent for a PDF file name to save to, offering Suggested; empty when cancelled.
QString AskSaveFileName(QWidget* Parent, const QString& Suggested);

class TDocumentSaver : public QObject {
 public:
  // Belongs to Window, whose View shows File and which watches File with Watcher; remembers
  // which file that is now. A save writes the document the view holds then: a link can give
  // the view another one.
  TDocumentSaver(QWidget& Window, corvane::TPdfControl& View, const QString& File,
                 std::weak_ptr<TMyThread> Watcher);

  // The saver of Window, or nullptr when it has none.
  static TDocumentSaver* Of(const QWidget* Window);

  // Saves into the window's own file. Failures are shown in a box; true when saved.
  bool Save();
  // Asks for a file name and saves a copy there; true when saved.
  bool SaveAs();
  // The window's file is no longer the one it shows (deleted, renamed away or replaced).
  bool FileGone() const;

  // After each successful save.
  std::function<void()> OnSaved;

 private:
  bool SaveTo(const QString& Path);

  QWidget& FWindow;
  QPointer<corvane::TPdfControl> FView;
  const QString FFile;
  std::weak_ptr<TMyThread> FWatcher;
  bool FKnown = false;  // whether FDevice and FInode name the file shown
  dev_t FDevice = 0;
  ino_t FInode = 0;
};
