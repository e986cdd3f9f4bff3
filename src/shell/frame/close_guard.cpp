#include "shell/frame/close_guard.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "control/pdf_control.h"
#include "core/document.h"
#include "core/page.h"
#include "shell/app/application.h"
#include "shell/documents/document_saver.h"
#include "shell/frame/mdi_child.h"
#include "shell/recovery/recovery_journal.h"

namespace {

// PDFium counts a field's text as changed only once the field lets go of it: text still being
// typed is committed first, as a save commits it.
bool HasUnsavedInput(TMDIChild& Window) {
  const corvane::TPdfDocument* document = Window.Document();
  if (document == nullptr || !document->Active()) return false;
  corvane::TPdfControl* control = Window.Control();
  if (control != nullptr && control->FormFieldFocused())
    if (corvane::TPdfPage* page = control->CurrentPage()) page->FormEventKillFocus();
  return document->FormModified();
}

// What the question names: the marks, the form input or both.
QString UnsavedWhat(const corvane::TPdfDocument& Document) {
  const bool marks = Document.UnsavedMarkEdits() > 0;
  const bool input = Document.FormInputModified() || !marks;
  if (marks && input) return QStringLiteral("注釈とフォームに入力した内容");
  return marks ? QStringLiteral("注釈") : QStringLiteral("フォームに入力した内容");
}

}  // namespace

TCloseGuard::TCloseGuard(QWidget& Frame, std::function<QList<TMDIChild*>()> Windows)
    : QObject(&Frame), FFrame(Frame), FWindows(std::move(Windows)) {
  setObjectName(QStringLiteral("CloseGuard"));
  Frame.installEventFilter(this);
}

void TCloseGuard::Watch(TMDIChild& Window) {
  Window.installEventFilter(this);
}

bool TCloseGuard::MayClose(TMDIChild& Window) {
  try {
    if (!HasUnsavedInput(Window)) return true;
  } catch (const std::exception& E) {
    // The field's own handler failed: the window stays, with what it holds.
    TApplication::ShowException(E);
    return false;
  }
  TDocumentSaver* saver = TDocumentSaver::Of(&Window);
  if (saver == nullptr) return true;
  // The reader sees the window the question is about.
  if (QMdiArea* area = Window.mdiArea()) area->setActiveSubWindow(&Window);
  const bool gone = saver->FileGone();
  const QString name = QFileInfo(Window.sourcefile).fileName();
  const QString what = UnsavedWhat(*Window.Document());
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Corvane"),
                  gone ? QStringLiteral("%1 は削除されたか、名前が変わりました。\n"
                                        "%2を名前を付けて保存しますか?")
                             .arg(name, what)
                       : QStringLiteral("%1 の%2は保存されていません。\n"
                                        "保存しますか?")
                             .arg(name, what),
                  QMessageBox::NoButton, &Window);
  box.setObjectName(QStringLiteral("CloseQuestion"));
  QPushButton* save = box.addButton(
      gone ? QStringLiteral("名前を付けて保存") : QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("保存しない"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == discard) {
    if (TRecoveryJournal* journal = TRecoveryJournal::Of(&Window)) journal->Discard();
    return true;
  }
  if (box.clickedButton() == save) return gone ? saver->SaveAs() : saver->Save();
  return false;
}

bool TCloseGuard::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::Close) return false;
  if (Watched != &FFrame) {
    auto* window = dynamic_cast<TMDIChild*>(Watched);
    if (window == nullptr || MayClose(*window)) return false;
    Event->ignore();
    return true;
  }
  QList<QPointer<TMDIChild>> children;
  for (TMDIChild* child : FWindows()) children << child;
  for (const QPointer<TMDIChild>& child : children) {
    // A question runs the event loop: a window may have gone meanwhile.
    if (child && !MayClose(*child)) {
      Event->ignore();
      return true;
    }
  }
  return false;
}
