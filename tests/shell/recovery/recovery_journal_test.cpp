// Unsaved marks and form input survive the end of the program: a window's work is written to
// its recovery entry once after a burst of edits, goes with a save or 保存しない, stays put when
// too large, comes back into the same file only, and damaged entries are set aside.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <tuple>

#include "control/markup_tool.h"
#include "control/pdf_control.h"
#include "core/annotation.h"
#include "core/document.h"
#include "core/markup.h"
#include "core/page.h"
#include "shell/desktop/termination_signal.h"
#include "shell/documents/document_saver.h"
#include "shell/documents/password_dialog.h"
#include "shell/frame/close_guard.h"
#include "shell/frame/mdi_child.h"
#include "shell/recovery/recovery_journal.h"
#include "shell/recovery/recovery_store.h"
#include "shell/shell_support.h"

namespace {

using corvane::TPdfDocument;

QByteArray ReadFile(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::u16string FieldValue(TPdfDocument& Document) {
  return Document.GetPage(0).Annotations().Items(0).FormField().Value();
}

std::u16string SavedName(const QString& Path) {
  TPdfDocument document;
  document.LoadFromFile(QFile::encodeName(Path).toStdString());
  return FieldValue(document);
}

int NoteCount(TPdfDocument& Document) {
  return static_cast<int>(corvane::TPdfMarkup(Document).PageMarks(0).size());
}

class RecoveryTest : public TFrameTest {
 protected:
  void SetUp() override {
    TFrameTest::SetUp();
    NewRun();
  }
  void TearDown() override {
    TFrameTest::TearDown();
    TRecoveryStore::SetInstance(nullptr);
    FStore.reset();
  }

  // The program ends without a word (its windows go as at a kill) and starts again.
  void NewRun() {
    if (FStore) FStore->Writer().Wait();
    for (TMDIChild* child : form->MDIChildren()) delete child;
    FStore = std::make_unique<TRecoveryStore>(folder.Path(QStringLiteral("recovery")));
    FStore->OnNotice = [this](const QString& Message) { FNotices << Message; };
    TRecoveryStore::SetInstance(FStore.get());
  }

  QStringList Entries() const {
    return QDir(FStore->Folder()).entryList({QStringLiteral("*.entry")}, QDir::Files);
  }

  QPointer<TMDIChild> Open(const QString& Path, const QString& Answer = {},
                           std::vector<TQuestion>* Asked = nullptr) {
    const auto asked = AnswerQuestions(Answer, [&] { form->OpenChildWindow(Path); });
    if (Asked) *Asked = asked;
    return form->MDIChildren().isEmpty() ? nullptr : form->MDIChildren().back();
  }

  static TRecoveryJournal& Journal(TMDIChild* Child) {
    TRecoveryJournal* journal = TRecoveryJournal::Of(Child);
    EXPECT_NE(journal, nullptr);
    return *journal;
  }

  static void AddNote(TMDIChild* Child) {
    Child->Control()->MarkupTool().Markup().AddNote(0, {100, 100}, u"kept");
  }

  // Types Name into the "name" field and waits until the entry holding it is on disk.
  void EditAndWrite(TMDIChild* Child, const std::u16string& Name) {
    const int before = Journal(Child).Snapshots();
    FieldOf(Child).SetValue(Name);
    ASSERT_TRUE(WaitUntil([&] { return Journal(Child).Snapshots() > before; }, 10000));
    FStore->Writer().Wait();
  }

  static corvane::TPdfFormField& FieldOf(TMDIChild* Child) {
    return Child->Document()->GetPage(0).Annotations().Items(0).FormField();
  }

  std::unique_ptr<TRecoveryStore> FStore;
  QStringList FNotices;
};

TEST_F(RecoveryTest, ABurstOfEditsIsWrittenOnceShortlyAfterTheLast) {
  const QString path = folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
  QPointer<TMDIChild> child = Open(path);
  ASSERT_TRUE(child);
  for (const char16_t* name : {u"B", u"Bo", u"Bob"}) FieldOf(child).SetValue(name);
  AddNote(child);
  AddNote(child);
  EXPECT_EQ(Journal(child).Snapshots(), 0) << "written while the edits went on";
  ASSERT_TRUE(WaitUntil([&] { return Journal(child).Snapshots() > 0; }, 10000));
  FStore->Writer().Wait();
  Pump(TRecoveryJournal::QuietMs + 500);
  EXPECT_EQ(Journal(child).Snapshots(), 1);
  ASSERT_EQ(Entries().size(), 1);
  const TRecoveryEntry entry = TRecoveryEntry::Decode(ReadFile(Journal(child).EntryPath()));
  EXPECT_EQ(entry.MarkEdits, 2);
  EXPECT_TRUE(entry.FormInput);
  EXPECT_EQ(entry.Original.Path, path);
  EXPECT_TRUE(entry.Original.SameContent(TFileIdentity::Read(path)));
  TPdfDocument kept;
  kept.LoadFromBytes(entry.Document);
  EXPECT_EQ(FieldValue(kept), u"Bob");
  EXPECT_EQ(NoteCount(kept), 2);
}

TEST_F(RecoveryTest, TextTypedIntoAFieldIsKeptOnceTheFieldLetsGo) {
  const QString path = folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
  QPointer<TMDIChild> child = Open(path);
  ASSERT_TRUE(child);
  corvane::TPdfControl* view = child->Control();
  // As the toolkit hands them on; PDFium wants the pointer over a field before a press.
  const auto click = [&](double X, double Y) {
    const corvane::TPoint p = view->PageToDevice(X, Y);
    QWidget* viewport = view->viewport();
    for (const auto& [type, button, buttons] :
         {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons()},
          std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons()}}) {
      QMouseEvent event(type, QPointF(p.X, p.Y), viewport->mapToGlobal(QPointF(p.X, p.Y)), button,
                        buttons, Qt::NoModifier);
      QApplication::sendEvent(viewport, &event);
    }
  };
  click(300, 752);  // into "name"
  ASSERT_TRUE(view->FormFieldFocused());
  QTest::keyClick(view, Qt::Key_End);
  QTest::keyClicks(view, QStringLiteral("Kept"));
  click(500, 150);  // the empty page beside the fields
  EXPECT_FALSE(view->FormFieldFocused());
  std::u16string kept;
  EXPECT_TRUE(WaitUntil(
      [&] {
        FStore->Writer().Wait();
        const QByteArray bytes = ReadFile(Journal(child).EntryPath());
        if (bytes.isEmpty()) return false;
        TPdfDocument document;
        document.LoadFromBytes(TRecoveryEntry::Decode(bytes).Document);
        kept = FieldValue(document);
        return kept == u"AliceKept";
      },
      10000))
      << QString::fromStdU16String(kept).toStdString();
}

TEST_F(RecoveryTest, SavingOrDroppingTheWorkRemovesTheEntry) {
  struct TCase {
    const char* How;
    std::function<void(TMDIChild*)> Act;
    const char16_t* OnDisk;
  };
  const TCase cases[] = {
      {"保存", [](TMDIChild* c) { ASSERT_TRUE(TDocumentSaver::Of(c)->Save()); }, u"Bob"},
      {"保存しない",
       [](TMDIChild* c) {
         QPointer<TMDIChild> child(c);
         EXPECT_EQ(AnswerQuestions(QStringLiteral("保存しない"), [&] { c->close(); }).size(), 1u);
         EXPECT_TRUE(WaitUntil([&] { return child.isNull(); }));
       },
       u"Alice"},
      {"close question 保存",
       [](TMDIChild* c) {
         QPointer<TMDIChild> child(c);
         EXPECT_EQ(AnswerQuestions(QStringLiteral("保存"), [&] { c->close(); }).size(), 1u);
         EXPECT_TRUE(WaitUntil([&] { return child.isNull(); }));
       },
       u"Bob"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.How);
    const QString path = folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
    QPointer<TMDIChild> child = Open(path);
    ASSERT_TRUE(child);
    EditAndWrite(child, u"Bob");
    ASSERT_EQ(Entries().size(), 1);
    c.Act(child);
    FStore->Writer().Wait();
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(SavedName(path), c.OnDisk);
    // Nothing of it comes back at the next start.
    NewRun();
    std::vector<TQuestion> asked;
    child = Open(path, QStringLiteral("復元"), &asked);
    EXPECT_TRUE(asked.empty());
    delete child.data();
    QFile::remove(path);
  }
}

TEST_F(RecoveryTest, SigtermWritesEveryWindowsWorkAtOnceAndEndsWithoutAQuestion) {
  const QString first = folder.CopyFixture("forms.pdf", QStringLiteral("first.pdf"));
  const QString second = folder.CopyFixture("forms.pdf", QStringLiteral("second.pdf"));
  QPointer<TMDIChild> a = Open(first);
  QPointer<TMDIChild> b = Open(second);
  ASSERT_TRUE(a && b);
  FieldOf(a).SetValue(u"Bob");
  AddNote(a);
  // Into the field "name" of the second, as the page view hands on a click and keys; the field
  // keeps the focus and the text.
  corvane::TPdfPage& page = b->Document()->GetPage(0);
  ASSERT_TRUE(page.FormEventMouseMove({}, 300, 752));
  ASSERT_TRUE(page.FormEventLButtonDown({corvane::ssLeft}, 300, 752));
  ASSERT_TRUE(page.FormEventLButtonUp({}, 300, 752));
  ASSERT_TRUE(page.FormEventKeyPress(u'Z', {}));
  ASSERT_TRUE(b->Control()->FormFieldFocused());
  std::vector<TQuestion> asked;
  {
    TTerminationSignal termination;
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    asked = AnswerQuestions(QStringLiteral("保存しない"),
                            [] { EXPECT_EQ(QCoreApplication::exec(), 0); });
  }
  EXPECT_TRUE(asked.empty()) << asked[0].Text.toStdString();
  // Written at once, not after the quiet time.
  EXPECT_EQ(Journal(a).Snapshots(), 1);
  EXPECT_EQ(Journal(b).Snapshots(), 1);
  const TRecoveryEntry kept[] = {TRecoveryEntry::Decode(ReadFile(Journal(a).EntryPath())),
                                 TRecoveryEntry::Decode(ReadFile(Journal(b).EntryPath()))};
  TPdfDocument firstKept, secondKept;
  firstKept.LoadFromBytes(kept[0].Document);
  secondKept.LoadFromBytes(kept[1].Document);
  EXPECT_EQ(FieldValue(firstKept), u"Bob");
  EXPECT_EQ(NoteCount(firstKept), 1);
  EXPECT_EQ(kept[0].MarkEdits, 1);
  EXPECT_NE(FieldValue(secondKept), u"Alice") << "the text being typed was not kept";
  EXPECT_TRUE(kept[1].FormInput);
}

TEST_F(RecoveryTest, WorkTooLargeIsSaidOnceAndTheLastGoodEntryStays) {
  const QString path = folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
  QPointer<TMDIChild> child = Open(path);
  ASSERT_TRUE(child);
  EditAndWrite(child, u"Bob");
  const QByteArray good = ReadFile(Journal(child).EntryPath());
  ASSERT_FALSE(good.isEmpty());
  FStore->SetLimit(QFileInfo(path).size() + 10);
  EditAndWrite(child, u"Carol");
  EditAndWrite(child, u"Dave");
  EXPECT_EQ(FNotices.size(), 1) << FNotices.join(u'\n').toStdString();
  EXPECT_TRUE(FNotices.value(0).startsWith(QStringLiteral("forms.pdf ")));
  EXPECT_EQ(ReadFile(Journal(child).EntryPath()), good);
}

TEST_F(RecoveryTest, TheWorkComesBackIntoTheSameFileOnly) {
  struct TCase {
    const char* Name;
    bool ChangeFile;
    const char* Reply;
    const char16_t* Shown;  // the field's value in the window opened again
    bool Unsaved;
    bool EntryStays;
  };
  const TCase cases[] = {
      {"restored", false, "復元", u"Bob", true, false},
      {"dropped", false, "破棄", u"Alice", false, false},
      {"not answered", false, "", u"Alice", false, true},
      {"changed on disk, dropped", true, "破棄", u"Zed", false, false},
      {"changed on disk, not answered", true, "", u"Zed", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
    QPointer<TMDIChild> child = Open(path);
    ASSERT_TRUE(child);
    AddNote(child);
    EditAndWrite(child, u"Bob");
    NewRun();
    if (c.ChangeFile) {
      // Another file under the same name.
      TPdfDocument other;
      other.LoadFromFile(QFile::encodeName(path).toStdString());
      other.GetPage(0).Annotations().Items(0).FormField().SetValue(u"Zed");
      ASSERT_TRUE(QFile::remove(path));
      other.SaveToFile(QFile::encodeName(path).toStdString());
    }
    std::vector<TQuestion> asked;
    child = Open(path, QString::fromUtf8(c.Reply), &asked);
    ASSERT_TRUE(child);
    ASSERT_EQ(asked.size(), 1u);
    if (c.ChangeFile) {
      EXPECT_TRUE(
          asked[0].Text.startsWith(QStringLiteral("forms.pdf は、保存されていない変更（注釈 "
                                                  "1 件、フォームの入力）が記録されたあとで"
                                                  "変更されています。")))
          << asked[0].Text.toStdString();
      EXPECT_EQ(asked[0].Default, QStringLiteral("名前を付けて保存"));
    } else {
      EXPECT_EQ(asked[0].Text,
                QStringLiteral("保存されていない変更があります（注釈 1 件、フォームの入力）。"
                               "復元しますか?"));
      EXPECT_EQ(asked[0].Default, QStringLiteral("復元"));
    }
    EXPECT_EQ(FieldValue(*child->Document()), c.Shown);
    EXPECT_EQ(NoteCount(*child->Document()), c.Unsaved ? 1 : 0);
    EXPECT_EQ(child->Document()->FormModified(), c.Unsaved);
    FStore->Writer().Wait();
    EXPECT_EQ(Entries().size(), c.EntryStays || c.Unsaved ? 1 : 0);
    if (c.Unsaved) {
      EXPECT_EQ(child->Document()->UnsavedMarkEdits(), 1);
      // Counted as unsaved: a save writes it, and the entry goes.
      ASSERT_TRUE(TDocumentSaver::Of(child)->Save());
      FStore->Writer().Wait();
      EXPECT_TRUE(Entries().isEmpty());
      EXPECT_EQ(SavedName(path), u"Bob");
    }
    NewRun();
    for (const QString& name : Entries()) QFile::remove(QDir(FStore->Folder()).filePath(name));
    QFile::remove(path);
  }
}

TEST_F(RecoveryTest, WorkOnAChangedFileCanBeSavedUnderAnotherName) {
  const QString path = folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
  QPointer<TMDIChild> child = Open(path);
  EditAndWrite(child, u"Bob");
  NewRun();
  ASSERT_TRUE(QFile::remove(path));
  folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("\n% changed\n");
  file.close();
  // The name offered beside the file, taken as it is.
  const QString elsewhere = folder.Path(QStringLiteral("forms（復元）.pdf"));
  AnswerModals(
      [&](QWidget* modal) {
        if (auto* box = dynamic_cast<QMessageBox*>(modal)) {
          for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("名前を付けて保存")) return button->click();
          modal->close();
          return;
        }
        auto* dialog = dynamic_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        static_cast<QDialog*>(dialog)->accept();
      },
      [&] { form->OpenChildWindow(path); });
  EXPECT_EQ(SavedName(elsewhere), u"Bob");
  EXPECT_EQ(SavedName(path), u"Alice");
  EXPECT_EQ(FieldValue(*form->MDIChildren().back()->Document()), u"Alice");
  EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(RecoveryTest, AProtectedFilesEntryHoldsNoPassword) {
  const QString path = folder.CopyFixture("password.pdf", QStringLiteral("locked.pdf"));
  QPointer<TMDIChild> child;
  AnswerModalsOf<TPasswordDialog>(
      [](TPasswordDialog* dialog) {
        QTest::keyClicks(dialog->Field(), QStringLiteral("secret"));
        QTest::keyClick(dialog->Field(), Qt::Key_Return);
      },
      [&] { form->OpenChildWindow(path); });
  child = form->MDIChildren().back();
  ASSERT_TRUE(child->Document()->Active());
  AddNote(child);
  ASSERT_TRUE(WaitUntil([&] { return Journal(child).Snapshots() > 0; }, 10000));
  FStore->Writer().Wait();
  const QByteArray bytes = ReadFile(Journal(child).EntryPath());
  EXPECT_FALSE(bytes.contains("secret"));
  const TRecoveryEntry entry = TRecoveryEntry::Decode(bytes);
  TPdfDocument kept;
  EXPECT_ANY_THROW(kept.LoadFromBytes(entry.Document)) << "the entry opens without the password";
  kept.LoadFromBytes(entry.Document, "secret");
  EXPECT_EQ(NoteCount(kept), 1);
}

TEST_F(RecoveryTest, DamagedEntriesAreSetAsideAndTheFileOpensAsItIs) {
  const QString path = folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
  QPointer<TMDIChild> child = Open(path);
  EditAndWrite(child, u"Bob");
  const QByteArray good = ReadFile(Journal(child).EntryPath());
  NewRun();
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    const char* Why;
  };
  QByteArray unknown = good;
  unknown.replace(0, good.indexOf('\n'), "corvane-recovery 9");
  QByteArray flipped = good;
  flipped[flipped.size() - 20] = static_cast<char>(flipped[flipped.size() - 20] ^ 0x55);
  const TCase cases[] = {
      {"truncated", good.left(good.size() - 100), "途中で切れています"},
      {"garbage", QByteArray(4000, '\x9c'), "復旧用の記録ではありません"},
      {"unknown version", unknown, "この版 (9) の記録は読めません"},
      {"damaged document", flipped, "文書が壊れています"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const QString& name : Entries()) QFile::remove(QDir(FStore->Folder()).filePath(name));
    const QString entry = FStore->Folder() + QStringLiteral("/1.1-1.entry");
    QFile out(entry);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.Bytes);
    out.close();
    const QStringList messages = FStore->SetAsideDamaged();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.Why))) << messages[0].toStdString();
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(ReadFile(FStore->Folder() + QStringLiteral("/damaged/1.1-1.entry")), c.Bytes);
    std::vector<TQuestion> asked;
    child = Open(path, QStringLiteral("復元"), &asked);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(FieldValue(*child->Document()), u"Alice");
    delete child.data();
  }
}

}  // namespace
