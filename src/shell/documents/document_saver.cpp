#include "shell/documents/document_saver.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <memory>

#include "control/pdf_control.h"
#include "core/document.h"
#include "core/signatures.h"
#include "core/stream.h"
#include "platform/output_file.h"
#include "shell/app/application.h"

using corvane::TOutputFile;
using corvane::TPdfDocument;

namespace {

// The document model saves into a stream; this one hands the bytes on to the output file.
class TOutputFileStream : public corvane::TStream {
 public:
  explicit TOutputFileStream(TOutputFile& File) : FFile(File) {}
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void* Buffer, size_t Count) override {
    // Raises on failure; the document model carries the error out past PDFium.
    FFile.Write(static_cast<const uint8_t*>(Buffer), Count);
    FSize += static_cast<int64_t>(Count);
    return Count;
  }
  int64_t Seek(int64_t, corvane::TSeekOrigin) override { return FSize; }
  void SetSize(int64_t) override {}

 private:
  TOutputFile& FFile;
  int64_t FSize = 0;
};

}  // namespace

struct stat SaveDocumentFile(TPdfDocument& Document, const QString& Path) {
  const corvane::TPdfDocumentSaveOption option = corvane::SignatureKeepingSaveOption(Document);
  TOutputFile file(QFile::encodeName(Path).toStdString());
  TOutputFileStream stream(file);
  Document.SaveToStream(stream, option);
  file.Commit();
  return file.Committed();
}

QString AskSaveFileName(QWidget* Parent, const QString& Suggested) {
  QFileDialog dialog(Parent, QStringLiteral("名前を付けて保存"));
  // Qt's own dialog, as for Open: a desktop's native one records the file as recently used.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  const QFileInfo source(Suggested);
  dialog.setDirectory(source.absolutePath());
  dialog.selectFile(source.fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

TDocumentSaver::TDocumentSaver(QWidget& Window, corvane::TPdfControl& View, const QString& File,
                               std::weak_ptr<TMyThread> Watcher)
    : QObject(&Window), FWindow(Window), FView(&View), FFile(File), FWatcher(std::move(Watcher)) {
  setObjectName(QStringLiteral("DocumentSaver"));
  struct stat info {};
  if (::stat(QFile::encodeName(File).constData(), &info) == 0) {
    FKnown = true;
    FDevice = info.st_dev;
    FInode = info.st_ino;
  }
}

TDocumentSaver* TDocumentSaver::Of(const QWidget* Window) {
  if (Window == nullptr) return nullptr;
  // Without a meta-object of its own the class is found by its type, not by findChild.
  for (QObject* child : Window->children())
    if (auto* saver = dynamic_cast<TDocumentSaver*>(child)) return saver;
  return nullptr;
}

bool TDocumentSaver::FileGone() const {
  struct stat info {};
  if (::stat(QFile::encodeName(FFile).constData(), &info) != 0) return true;
  return FKnown && (info.st_dev != FDevice || info.st_ino != FInode);
}

bool TDocumentSaver::Save() {
  return SaveTo(FFile);
}

bool TDocumentSaver::SaveAs() {
  const QString path = AskSaveFileName(&FWindow, FFile);
  return !path.isEmpty() && SaveTo(path);
}

bool TDocumentSaver::SaveTo(const QString& Path) {
  TPdfDocument* document = FView ? &FView->Document() : nullptr;
  try {
    if (document == nullptr) throw corvane::EPdfException(corvane::SPdfDocumentNotOpen);
    // The window's file by its name, or through a link that leads to it.
    const QFileInfo target(Path), shown(FFile);
    const bool own = target.absoluteFilePath() == shown.absoluteFilePath() ||
                     (target.exists() && target.canonicalFilePath() == shown.canonicalFilePath());
    const struct stat written = SaveDocumentFile(*document, Path);
    if (own) {
      // The rename onto the window's name is the window's own doing, not a foreign change.
      if (std::shared_ptr<TMyThread> watcher = FWatcher.lock()) watcher->ExpectOwnFile(written);
      FKnown = true;
      FDevice = written.st_dev;
      FInode = written.st_ino;
    }
  } catch (const std::exception& E) {
    TApplication::ShowException(E);
    return false;
  }
  // The typed values are kept in a file now, whichever it is.
  document->SetFormModified(false);
  if (OnSaved) OnSaved();
  return true;
}
