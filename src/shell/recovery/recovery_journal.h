#pragma once
// TRecoveryJournal: keeps a document window's unsaved marks and form input in its entry of the
// recovery store, so that a crash, a kill or the end of the session loses none of it. The
// entry is written a moment after the last edit (a burst of edits is one write), removed once
// the work is saved or dropped, and written at once for the end of the session. A document too
// large for the store's limit is said so once; its last entry, if any, stays. PDFium reports
// only the first change of a field's text and takes the rest when the field lets go of it, so
// the reader's keys and clicks on the page count as edits too while there is unsaved work; text
// still being typed into the focused field is kept once it leaves the field, and at the end.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "shell/recovery/recovery_entry.h"

class TRecoveryStore;

namespace corvane {
class TPdfControl;
}

class TRecoveryJournal : public QObject {
 public:
  // How long after the last edit the entry is written, and how long a run of edits may put it
  // off at most.
  static constexpr int QuietMs = 1000;
  static constexpr int LongestDelayMs = 5000;

  // Belongs to Window, whose View shows the file Original was read from; writes into Store,
  // which outlives it.
  TRecoveryJournal(QWidget& Window, corvane::TPdfControl& View, const TFileIdentity& Original,
                   TRecoveryStore& Store);
  ~TRecoveryJournal() override;

  // The journal of Window, or nullptr when it has none.
  static TRecoveryJournal* Of(const QWidget* Window);
  // Makes the entry of an earlier run, at EntryPath, this journal's own.
  void Adopt(const QString& EntryPath);
  // The work was saved: the entry goes, and the file saved over is the original now.
  void Saved();
  // The reader dropped the work: the entry goes, and nothing is written any more.
  void Discard();
  // Writes the entry now when there is unsaved work (text being typed into a field included)
  // and waits until it is on disk.
  void WriteNow();
  // WriteNow for every journal: the session is ending.
  static void WriteAll();

  const QString& EntryPath() const { return FEntryPath; }
  // How many times the work was taken for the entry.
  int Snapshots() const { return FSnapshots; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Edited();
  void Snapshot();
  void RemoveEntry();

  QPointer<corvane::TPdfControl> FView;
  TFileIdentity FOriginal;
  TRecoveryStore& FStore;
  const QString FEntryPath;
  QTimer FQuiet;
  QTimer FLongest;
  int FSnapshots = 0;
  std::shared_ptr<const std::vector<uint8_t>> FLastWritten;  // the document last handed over
  bool FWritten = false;   // an entry of this journal may be on disk
  bool FTooLarge = false;  // said so already
  bool FDiscarded = false;
};
