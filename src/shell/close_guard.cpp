#include "shell/close_guard.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "core/document.h"
#include "shell/document_saver.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace {

bool HasUnsavedInput(TMDIChild& Window) {
  const corvane::TPdfDocument* document = Window.Document();
  return document != nullptr && document->Active() && document->FormModified();
}

}  // namespace

TCloseGuard::TCloseGuard(TMainForm& Frame) : QObject(&Frame), FFrame(Frame) {
  setObjectName(QStringLiteral("CloseGuard"));
  Frame.installEventFilter(this);
}

bool TCloseGuard::MayClose(TMDIChild& Window) {
  if (!HasUnsavedInput(Window)) return true;
  TDocumentSaver* saver = TDocumentSaver::Of(&Window);
  if (saver == nullptr) return true;
  const bool gone = saver->FileGone();
  const QString name = QFileInfo(Window.sourcefile).fileName();
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Corvane"),
                  gone ? QStringLiteral("%1 は削除されたか、名前が変わりました。\n"
                                        "フォームに入力した内容を名前を付けて保存しますか?")
                             .arg(name)
                       : QStringLiteral("%1 のフォームに入力した内容は保存されていません。\n"
                                        "保存しますか?")
                             .arg(name),
                  QMessageBox::NoButton, &Window);
  box.setObjectName(QStringLiteral("CloseQuestion"));
  QPushButton* save = box.addButton(
      gone ? QStringLiteral("名前を付けて保存") : QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("保存しない"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == discard) return true;
  if (box.clickedButton() == save) return gone ? saver->SaveAs() : saver->Save();
  return false;
}

bool TCloseGuard::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != &FFrame || Event->type() != QEvent::Close) return false;
  QList<QPointer<TMDIChild>> children;
  for (TMDIChild* child : FFrame.MDIChildren()) children << child;
  for (const QPointer<TMDIChild>& child : children) {
    // A question runs the event loop: a window may have gone meanwhile.
    if (!child || !HasUnsavedInput(*child)) continue;
    // The reader sees the window the question is about.
    FFrame.MdiArea->setActiveSubWindow(child);
    if (!MayClose(*child)) {
      Event->ignore();
      return true;
    }
  }
  return false;
}
