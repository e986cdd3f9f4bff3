// Saving a filled form: through links, with a write that fails half way, incrementally for a
// signed document, and from a document window, whose watcher must not take the save for a
// foreign change.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <memory>
#include <string>

#include "control/pdf_control.h"
#include "core/annotation.h"
#include "core/document.h"
#include "core/page.h"
#include "core/signatures.h"
#include "shell/documents/document_saver.h"
#include "shell/frame/mdi_child.h"
#include "shell/shell_support.h"

namespace {

using corvane::TPdfDocument;

std::string NativePath(const QString& Path) {
  return QFile::encodeName(Path).toStdString();
}

QByteArray Bytes(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of the first field ("name" in forms.pdf and signed.pdf) of the file at Path.
std::u16string SavedName(const QString& Path) {
  TPdfDocument document;
  document.LoadFromFile(NativePath(Path));
  return document.GetPage(0).Annotations().Items(0).FormField().Value();
}

void TypeName(TPdfDocument& Document, const std::u16string& Value) {
  Document.GetPage(0).Annotations().Items(0).FormField().SetValue(Value);
  ASSERT_TRUE(Document.FormModified());
}

// The names in Folder that the save may have left behind (the writer's temporary files).
QStringList Leftovers(const QString& Folder) {
  return QDir(Folder).entryList({QStringLiteral(".corvane-*")}, QDir::Files | QDir::Hidden);
}

// RLIMIT_FSIZE for the test's own process, with SIGXFSZ ignored so that a write beyond it fails
// with EFBIG; both restored at the end of the scope.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FOld;
    limit.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    signal(SIGXFSZ, FOldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FOld{};
  sighandler_t FOldHandler;
};

class DocumentSaving : public testing::Test {
 protected:
  void SetUp() override { App(); }
  TTestFolder folder;
};

TEST_F(DocumentSaving, ALinkStaysALinkAndItsTargetGetsTheValues) {
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("real")));
  const QString target = folder.CopyFixture("forms.pdf", QStringLiteral("real/forms.pdf"));
  const QString link = folder.Path(QStringLiteral("link.pdf"));
  ASSERT_EQ(::symlink("real/forms.pdf", NativePath(link).c_str()), 0);

  TPdfDocument document;
  document.LoadFromFile(NativePath(link));
  TypeName(document, u"Bob");
  SaveDocumentFile(document, link);

  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
  EXPECT_EQ(SavedName(target), u"Bob");
  EXPECT_TRUE(Leftovers(folder.Root()).isEmpty());
  EXPECT_TRUE(Leftovers(folder.Path(QStringLiteral("real"))).isEmpty());
}

TEST_F(DocumentSaving, AWriteThatFailsLeavesTheOldFileAndNoTemporaryFile) {
  const QString path = folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
  const QByteArray before = Bytes(path);
  TPdfDocument document;
  document.LoadFromFile(NativePath(path));
  TypeName(document, u"Bob");
  std::string message;
  {
    // The disk is full after 1000 bytes of the new file.
    TFileSizeLimit limit(1000);
    try {
      SaveDocumentFile(document, path);
    } catch (const std::exception& E) {
      message = E.what();
    }
  }
  EXPECT_NE(message.find("File too large"), std::string::npos) << message;
  EXPECT_EQ(Bytes(path), before);
  EXPECT_TRUE(Leftovers(folder.Root()).isEmpty())
      << Leftovers(folder.Root()).join(' ').toStdString();
}

TEST_F(DocumentSaving, ASignedDocumentKeepsItsSignedBytesAsPrefix) {
  const QString path = folder.CopyFixture("signed.pdf", QStringLiteral("signed.pdf"));
  const QByteArray original = Bytes(path);
  TPdfDocument document;
  document.LoadFromFile(NativePath(path));
  EXPECT_EQ(corvane::SignatureCount(document), 1);
  TypeName(document, u"Bob");
  SaveDocumentFile(document, path);

  const QByteArray saved = Bytes(path);
  ASSERT_GT(saved.size(), original.size());
  EXPECT_TRUE(saved.startsWith(original)) << "the signed bytes were rewritten";
  EXPECT_EQ(SavedName(path), u"Bob");
  TPdfDocument reread;
  reread.LoadFromFile(NativePath(path));
  EXPECT_EQ(corvane::SignatureCount(reread), 1);
}

TEST_F(DocumentSaving, AProtectedDocumentStaysProtected) {
  const QString path = folder.CopyFixture("aes256.pdf", QStringLiteral("locked.pdf"));
  {
    TPdfDocument document;
    document.LoadFromFile(NativePath(path), "secret256");
    SaveDocumentFile(document, path);
  }
  TPdfDocument reread;
  EXPECT_THROW(reread.LoadFromFile(NativePath(path)), corvane::EPdfException);
  reread.LoadFromFile(NativePath(path), "secret256");
  EXPECT_EQ(reread.PageCount(), 4);
  EXPECT_EQ(reread.SecurityHandlerRevision(), 6);
}

TEST_F(DocumentSaving, AnUnsignedDocumentIsWrittenWhole) {
  const QString path = folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
  const QByteArray original = Bytes(path);
  TPdfDocument document;
  document.LoadFromFile(NativePath(path));
  EXPECT_EQ(corvane::SignatureCount(document), 0);
  EXPECT_EQ(corvane::SignatureKeepingSaveOption(document), corvane::dsoNoIncremental);
  TypeName(document, u"Bob");
  SaveDocumentFile(document, path);
  // Rewritten, not grown by an update behind the old bytes.
  EXPECT_FALSE(Bytes(path).startsWith(original));
  EXPECT_EQ(SavedName(path), u"Bob");
}

// ---------------------------------------------------------------------------
// Saving from a document window.

class WindowSaving : public TFrameTest {
 protected:
  TMDIChild* Open(const char* Fixture, const QString& Name) {
    form->OpenChildWindow(folder.CopyFixture(Fixture, Name));
    TMDIChild* child = form->MDIChildren().back();
    EXPECT_TRUE(WaitUntil([&] {
      auto watcher = child->thread.lock();
      return watcher && watcher->Watching();
    }));
    return child;
  }

  // Deletes the file of a second window in the same folder and waits for that window to go: by
  // then the watchers have seen what was done in the folder before.
  void Settle() {
    QPointer<TMDIChild> sentinel = Open("multipage.pdf", QStringLiteral("sentinel.pdf"));
    ASSERT_TRUE(QFile::remove(folder.Path(QStringLiteral("sentinel.pdf"))));
    ASSERT_TRUE(WaitUntil([&] { return sentinel.isNull(); }));
    Pump(50);
  }
};

TEST_F(WindowSaving, SavingOverItsFileKeepsTheWindowOpenAndWatched) {
  QPointer<TMDIChild> child = Open("forms.pdf", QStringLiteral("forms.pdf"));
  const QString path = child->sourcefile;
  TypeName(*child->Document(), u"Bob");
  form->MdiArea->setActiveSubWindow(child);
  Pump(20);
  ASSERT_TRUE(form->FileSave1->isEnabled());
  EXPECT_TRUE(AnswerMessageBoxes([&] { form->FileSave1->trigger(); }).empty());
  EXPECT_EQ(SavedName(path), u"Bob");
  EXPECT_FALSE(child->Document()->FormModified());

  Settle();
  ASSERT_FALSE(child.isNull()) << "the window's own save closed it";
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_TRUE(WaitUntil([&] { return child.isNull(); })) << "the window is no longer watched";
}

TEST_F(WindowSaving, AFailedSaveShowsABoxAndKeepsTheFileAndTheChanges) {
  TMDIChild* child = Open("forms.pdf", QStringLiteral("forms.pdf"));
  const QByteArray before = Bytes(child->sourcefile);
  TypeName(*child->Document(), u"Bob");
  std::vector<TShownBox> boxes;
  {
    TFileSizeLimit limit(1000);
    boxes = AnswerMessageBoxes([&] { form->FileSave1->trigger(); });
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].CriticalIcon);
  EXPECT_TRUE(boxes[0].Text.contains(QStringLiteral("File too large")))
      << boxes[0].Text.toStdString();
  EXPECT_EQ(Bytes(child->sourcefile), before);
  EXPECT_TRUE(Leftovers(folder.Root()).isEmpty());
  EXPECT_TRUE(child->Document()->FormModified());
}

TEST_F(WindowSaving, SaveAsWritesACopyAndTheWindowStaysOnItsFile) {
  TMDIChild* child = Open("forms.pdf", QStringLiteral("forms.pdf"));
  const QString path = child->sourcefile;
  const QByteArray before = Bytes(path);
  TypeName(*child->Document(), u"Bob");
  const QString copy = folder.Path(QStringLiteral("copy.pdf"));
  AnswerFileDialog(
      [&](QFileDialog* Dialog) {
        EXPECT_EQ(Dialog->acceptMode(), QFileDialog::AcceptSave);
        // The dialog starts in the window's folder, with the window's file name to change.
        EXPECT_EQ(Dialog->directory().absolutePath(), QDir(folder.Root()).absolutePath());
        Dialog->selectFile(QStringLiteral("copy.pdf"));
        QMetaObject::invokeMethod(Dialog, "accept");
      },
      [&] { form->FileSaveAs1->trigger(); });
  EXPECT_EQ(SavedName(copy), u"Bob");
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(child->sourcefile, path);
  EXPECT_EQ(child->windowTitle(), path);
  EXPECT_FALSE(child->Document()->FormModified());
}

// A link can put another document into the view: a save writes the document the view holds
// then, never the one it held when the window opened.
TEST_F(WindowSaving, SavingAfterTheViewTookAnotherDocumentWritesThatDocument) {
  TMDIChild* child = Open("forms.pdf", QStringLiteral("forms.pdf"));
  const QString path = child->sourcefile;
  auto other = std::make_unique<TPdfDocument>();
  other->LoadFromFile(NativePath(folder.CopyFixture("forms.pdf", QStringLiteral("other.pdf"))));
  TypeName(*other, u"Carol");
  child->Control()->OpenWithDocument(std::move(other));
  EXPECT_TRUE(AnswerMessageBoxes([&] { TDocumentSaver::Of(child)->Save(); }).empty());
  EXPECT_EQ(SavedName(path), u"Carol");
  EXPECT_FALSE(child->Document()->FormModified());
}

TEST_F(WindowSaving, SaveCommandsNeedADocumentWindow) {
  Pump(20);
  EXPECT_FALSE(form->FileSave1->isEnabled());
  EXPECT_FALSE(form->FileSaveAs1->isEnabled());
  EXPECT_EQ(form->FileSaveAs1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  TMDIChild* child = Open("forms.pdf", QStringLiteral("forms.pdf"));
  EXPECT_TRUE(WaitUntil([&] { return form->FileSave1->isEnabled(); }));
  EXPECT_TRUE(form->FileSaveAs1->isEnabled());
  child->close();
  EXPECT_TRUE(WaitUntil([&] { return !form->FileSave1->isEnabled(); }));
  EXPECT_FALSE(form->FileSaveAs1->isEnabled());
}

}  // namespace
