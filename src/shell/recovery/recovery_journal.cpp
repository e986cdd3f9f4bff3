#include "shell/recovery/recovery_journal.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "control/pdf_control.h"
#include "core/document.h"
#include "core/page.h"
#include "shell/recovery/recovery_store.h"

namespace {

std::vector<TRecoveryJournal*>& Journals() {
  static std::vector<TRecoveryJournal*> journals;
  return journals;
}

}  // namespace

TRecoveryJournal::TRecoveryJournal(QWidget& Window, corvane::TPdfControl& View,
                                   const TFileIdentity& Original, TRecoveryStore& Store)
    : QObject(&Window),
      FView(&View),
      FOriginal(Original),
      FStore(Store),
      FEntryPath(Store.NewEntryPath()) {
  setObjectName(QStringLiteral("RecoveryJournal"));
  FQuiet.setSingleShot(true);
  FQuiet.setInterval(QuietMs);
  FLongest.setSingleShot(true);
  FLongest.setInterval(LongestDelayMs);
  connect(&FQuiet, &QTimer::timeout, this, [this] { Snapshot(); });
  connect(&FLongest, &QTimer::timeout, this, [this] { Snapshot(); });
  View.Document().OnModified = [this](corvane::TPdfDocument&) { Edited(); };
  View.installEventFilter(this);
  View.viewport()->installEventFilter(this);
  Journals().push_back(this);
}

TRecoveryJournal::~TRecoveryJournal() {
  std::erase(Journals(), this);
  // The entry stays: saving and dropping the work remove it, so a window that ends with it on
  // disk ends with unsaved work, which the next start offers back.
  if (FView) FView->Document().OnModified = nullptr;
}

TRecoveryJournal* TRecoveryJournal::Of(const QWidget* Window) {
  if (Window == nullptr) return nullptr;
  // Without a meta-object of its own the class is found by its type, not by findChild.
  for (QObject* child : Window->children())
    if (auto* journal = dynamic_cast<TRecoveryJournal*>(child)) return journal;
  return nullptr;
}

void TRecoveryJournal::Adopt(const QString& EntryPath) {
  FStore.Writer().Wait();
  QFile::remove(FEntryPath);
  if (QFile::rename(EntryPath, FEntryPath)) FWritten = true;
}

void TRecoveryJournal::Saved() {
  FQuiet.stop();
  FLongest.stop();
  RemoveEntry();
  FTooLarge = false;
  if (FView) {
    // Saved over: the next entry builds on the file as it is now. A copy leaves it as it was.
    const TFileIdentity now = TFileIdentity::Read(FOriginal.Path);
    if (now.Size >= 0) FOriginal = now;
  }
}

void TRecoveryJournal::Discard() {
  FDiscarded = true;
  FQuiet.stop();
  FLongest.stop();
  RemoveEntry();
}

void TRecoveryJournal::WriteNow() {
  FQuiet.stop();
  FLongest.stop();
  if (FView && FView->FormFieldFocused())
    if (corvane::TPdfPage* page = FView->CurrentPage()) {
      try {
        // Text still being typed counts once the field lets go of it.
        page->FormEventKillFocus();
      } catch (const std::exception&) {
        // The field's own handler failed; what was committed is kept.
      }
    }
  Snapshot();
  FStore.Writer().Wait();
}

void TRecoveryJournal::WriteAll() {
  const std::vector<TRecoveryJournal*> journals = Journals();
  for (TRecoveryJournal* journal : journals) journal->WriteNow();
}

bool TRecoveryJournal::eventFilter(QObject*, QEvent* Event) {
  const QEvent::Type type = Event->type();
  if ((type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease) && FView &&
      FView->Document().FormModified())
    Edited();
  return false;
}

void TRecoveryJournal::Edited() {
  if (FDiscarded) return;
  FQuiet.start();
  if (!FLongest.isActive()) FLongest.start();
}

void TRecoveryJournal::Snapshot() {
  FQuiet.stop();
  FLongest.stop();
  if (FDiscarded || !FView) return;
  corvane::TPdfDocument& document = FView->Document();
  if (!document.Active() || !document.FormModified()) return;
  const QString name = QFileInfo(FOriginal.Path).fileName();
  const auto tooLarge = [&] {
    if (!FTooLarge)
      FStore.OnNotice(QStringLiteral("%1 の保存されていない変更は大きすぎるため、復旧用に記録"
                                     "できません。保存してください。")
                          .arg(name));
    FTooLarge = true;
  };
  if (FOriginal.Size > FStore.Limit()) return tooLarge();
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  try {
    // Only what changed is added to the original bytes; PDFium must be called on this thread.
    document.SaveToBytes(*bytes, corvane::dsoIncremental);
  } catch (const std::exception&) {
    return;  // the next edit tries again; the last entry stays
  }
  ++FSnapshots;
  if (static_cast<int64_t>(bytes->size()) > FStore.Limit()) return tooLarge();
  // Keys that changed nothing (paging through) leave the entry as it is.
  if (FWritten && FLastWritten && *FLastWritten == *bytes) return;
  FLastWritten = bytes;
  TRecoveryEntry entry;
  entry.Original = FOriginal;
  entry.MarkEdits = document.UnsavedMarkEdits();
  entry.FormInput = document.FormInputModified();
  entry.WrittenMs = QDateTime::currentMSecsSinceEpoch();
  entry.Document = std::move(bytes);
  FStore.Writer().Put(
      QFile::encodeName(FEntryPath).toStdString(),
      [entry = std::move(entry)]() -> std::optional<std::string> { return entry.Encode(); });
  FWritten = true;
}

void TRecoveryJournal::RemoveEntry() {
  FLastWritten.reset();
  if (!FWritten) return;
  FStore.Writer().Remove(QFile::encodeName(FEntryPath).toStdString());
  FWritten = false;
}
