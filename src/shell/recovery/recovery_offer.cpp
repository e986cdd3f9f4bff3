#include "shell/recovery/recovery_offer.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "platform/output_file.h"
#include "shell/app/application.h"
#include "shell/documents/document_saver.h"
#include "shell/recovery/recovery_store.h"

namespace {

// Offers the work under another name; true when it was written or the reader dropped it.
bool SaveElsewhere(QWidget* Parent, const QString& File, const std::vector<uint8_t>& Document) {
  const QFileInfo info(File);
  const QString suggested =
      info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("（復元）.pdf");
  const QString path = AskSaveFileName(Parent, suggested);
  if (path.isEmpty()) return false;
  try {
    corvane::TOutputFile out(QFile::encodeName(path).toStdString());
    out.Write(Document.data(), Document.size());
    out.Commit();
  } catch (const std::exception& E) {
    TApplication::ShowException(E);
    return false;
  }
  return true;
}

}  // namespace

QString UnsavedWorkText(int MarkEdits, bool FormInput) {
  QStringList parts;
  if (MarkEdits > 0) parts << QStringLiteral("注釈 %1 件").arg(MarkEdits);
  if (FormInput) parts << QStringLiteral("フォームの入力");
  return parts.join(QStringLiteral("、"));
}

std::optional<TRecoveredWork> OfferRecovery(QWidget* Parent, TRecoveryStore& Store,
                                            const QString& File, const uint8_t* Bytes,
                                            int64_t Size) {
  const std::vector<TRecoveryStore::TFound> found = Store.Find(File);
  if (found.empty()) return std::nullopt;
  const QString entryPath = found.front().Path;
  TRecoveryEntry entry;
  {
    QFile file(entryPath);
    try {
      if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
      entry = TRecoveryEntry::Decode(file.readAll());
    } catch (const std::exception&) {
      // Damaged since the start: set aside with its message, and the file opens as it is.
      file.close();
      Store.SetAsideDamaged();
      return std::nullopt;
    }
  }
  const QString work = UnsavedWorkText(entry.MarkEdits, entry.FormInput);
  const bool same = entry.Original.SameContent(TFileIdentity::Of(File, Bytes, Size));
  const QString name = QFileInfo(File).fileName();
  QMessageBox box(
      QMessageBox::Question, QStringLiteral("Corvane"),
      same ? QStringLiteral("保存されていない変更があります（%1）。復元しますか?").arg(work)
           : QStringLiteral("%1 は、保存されていない変更（%2）が記録されたあとで変更"
                            "されています。記録された変更をこのファイルに戻すことは"
                            "できません。名前を付けて保存しますか?")
                 .arg(name, work),
      QMessageBox::NoButton, Parent);
  box.setObjectName(QStringLiteral("RecoveryQuestion"));
  if (same) box.setInformativeText(QFileInfo(File).absoluteFilePath());
  QPushButton* keep = box.addButton(
      same ? QStringLiteral("復元") : QStringLiteral("名前を付けて保存"), QMessageBox::AcceptRole);
  QPushButton* drop = box.addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
  box.setDefaultButton(keep);
  box.exec();
  if (box.clickedButton() == drop) {
    QFile::remove(entryPath);
    return std::nullopt;
  }
  if (box.clickedButton() != keep) return std::nullopt;
  if (!same) {
    if (SaveElsewhere(Parent, File, *entry.Document)) QFile::remove(entryPath);
    return std::nullopt;
  }
  return TRecoveredWork{entry.Document, entry.MarkEdits, entry.FormInput, entryPath};
}
