#include "shell/frame/mdi_child.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QPointer>
#include <cstring>

#include "control/pdf_control.h"
#include "core/document.h"
#include "core/stream.h"
#include "shell/documents/document_saver.h"
#include "shell/documents/password_dialog.h"
#include "shell/frame/position_keeper.h"
#include "shell/memory/recent_files.h"
#include "shell/reading/side_pane.h"
#include "shell/reading/signature_bar.h"
#include "shell/reading/signatures_model.h"
#include "shell/reading/view_commands.h"
#include "shell/recovery/recovery_journal.h"
#include "shell/recovery/recovery_offer.h"
#include "shell/recovery/recovery_store.h"

using corvane::TMemoryStream;
using corvane::TPdfControl;
using corvane::TPdfDocument;

EFOpenError::EFOpenError(const QString& FileName, const QString& SystemText)
    : Exception(Format("ファイル %s は開けません。 %s ",
                       QDir::cleanPath(QFileInfo(FileName).absoluteFilePath()).toUtf8().constData(),
                       SystemText.toUtf8().constData())) {}

namespace {

// The system's own text for an error code. Qt's would come from its translation, which the
// program loads for the toolkit's texts.
QString SystemErrorText(int Code) {
  return QString::fromLocal8Bit(std::strerror(Code));
}

}  // namespace

void LoadFileIntoStream(TMemoryStream& Stream, const QString& FileName) {
  // Opened without waiting (a named pipe would wait for a writer) and read only if it is a
  // regular file: a pipe or a device has no size to read and may never end.
  const int fd = ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw EFOpenError(FileName, SystemErrorText(errno));
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw EFOpenError(FileName, file.errorString());
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw EFOpenError(FileName, SystemErrorText(errno));
  if (!S_ISREG(info.st_mode))
    throw EFOpenError(FileName, SystemErrorText(S_ISDIR(info.st_mode) ? EISDIR : EOPNOTSUPP));
  const qint64 size = file.size();
  Stream.SetSize(size);
  if (size > 0 && file.read(reinterpret_cast<char*>(Stream.Memory()), size) != size)
    throw corvane::EReadError();
}

TMDIChild::TMDIChild(QMdiArea* Area) {
  setWindowTitle(QStringLiteral("MDI チャイルド"));
  // The frame's icon, shared rather than drawn again for every window.
  setWindowIcon(Area->window()->windowIcon());
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);
  resize(449, 367);
  Area->addSubWindow(this);
  showMaximized();
}

TMDIChild::~TMDIChild() {
  // Destroyed without having been closed (the program ends): the watcher must not outlive us.
  StopWatcher();
}

void TMDIChild::init() {
  // Steps 1 to 3: the page view, owned by this window and filling it. Creating its document
  // loads PDFium on first use, so a missing library fails here. Nothing else is set on it.
  auto* control = new TPdfControl(this);
  setWidget(control);
  auto* commands = new TViewCommands(*this, *control);
  new TSidePane(*this, *control);

  setWindowTitle(sourcefile);
  thread = TMyThread::Create(this, sourcefile);
  auto* saver = new TDocumentSaver(*this, *control, sourcefile, thread);

  TMemoryStream stream;
  LoadFileIntoStream(stream, sourcefile);
  TRecoveryStore* store = TRecoveryStore::Instance();
  const TFileIdentity original =
      TFileIdentity::Of(sourcefile, stream.Memory(), stream.Size(), false);
  std::optional<TRecoveredWork> recovered;
  if (store != nullptr)
    recovered = OfferRecovery(this, *store, sourcefile, stream.Memory(), stream.Size());
  if (recovered) {
    const std::vector<uint8_t>& work = *recovered->Document;
    stream.SetSize(static_cast<int64_t>(work.size()));
    std::memcpy(stream.Memory(), work.data(), work.size());
  }
  stream.SetPosition(0);
  // A protected document asks for its password; a cancelled question fails as before.
  LoadWithPassword(this, *control, stream, sourcefile);
  if (store != nullptr) {
    auto* journal = new TRecoveryJournal(*this, *control, original, *store);
    saver->OnSaved = [journal] { journal->Saved(); };
    if (recovered) {
      control->Document().SetUnsavedChanges(recovered->MarkEdits, recovered->FormInput);
      journal->Adopt(recovered->EntryPath);
    }
  }
  TSignatureBar::Attach(
      *this, *control,
      *new TSignaturesModel(*this, *control, stream.Memory(), static_cast<size_t>(stream.Size())));
  if (initialpage) control->SetPageIndex(*initialpage);
  // A page asked for wins over the remembered one.
  if (TPositionKeeper* keeper = TPositionKeeper::Attach(*this, *control, sourcefile, initialpage)) {
    keeper->FollowSidePane(*TSidePane::Of(this));
    commands->OnNightReadingChanged = [keeper = QPointer<TPositionKeeper>(keeper)] {
      if (keeper) keeper->Capture();
    };
  }
  TRecentFiles::Opened(sourcefile);
}

TPdfControl* TMDIChild::Control() const {
  return findChild<TPdfControl*>();
}

TPdfDocument* TMDIChild::Document() const {
  TPdfControl* control = Control();
  return control ? &control->Document() : nullptr;
}

void TMDIChild::closeEvent(QCloseEvent* Event) {
  // The close question, when there is one, has let the window go already.
  FormClose(Event);
  QMdiSubWindow::closeEvent(Event);
}

void TMDIChild::FormClose(QCloseEvent*) {
  setAttribute(Qt::WA_DeleteOnClose);
  StopWatcher();
}

void TMDIChild::StopWatcher() {
  if (std::shared_ptr<TMyThread> watcher = thread.lock()) watcher->Terminate();
}
