// Typed form input is not dropped without asking: closing a changed window, its file going, and
// the frame closing all ask 保存 / 保存しない / キャンセル; an unchanged window closes at once.
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <string>

#include "control/markup_tool.h"
#include "control/pdf_control.h"
#include "core/annotation.h"
#include "core/document.h"
#include "core/page.h"
#include "shell/frame/mdi_child.h"
#include "shell/shell_support.h"

namespace {

class CloseGuardTest : public TFrameTest {
 protected:
  // A window on a copy of forms.pdf; Changed types into its "name" field.
  QPointer<TMDIChild> Open(bool Changed) {
    FPath = folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf"));
    form->OpenChildWindow(FPath);
    QPointer<TMDIChild> child = form->MDIChildren().back();
    EXPECT_TRUE(WaitUntil([&] {
      auto watcher = child->thread.lock();
      return watcher && watcher->Watching();
    }));
    if (Changed) {
      child->Document()->GetPage(0).Annotations().Items(0).FormField().SetValue(u"Bob");
      EXPECT_TRUE(child->Document()->FormModified());
    }
    return child;
  }

  std::u16string SavedName() {
    corvane::TPdfDocument document;
    document.LoadFromFile(QFile::encodeName(FPath).toStdString());
    return document.GetPage(0).Annotations().Items(0).FormField().Value();
  }

  QString FPath;
};

QStringList Sorted(QStringList List) {
  List.sort();
  return List;
}

const QStringList kQuestionButtons =
    Sorted({QStringLiteral("保存"), QStringLiteral("保存しない"), QStringLiteral("キャンセル")});

struct TCloseCase {
  const char* Answer;
  bool Closes;
  const char16_t* SavedName;
};

TEST_F(CloseGuardTest, AChangedWindowAsksBeforeItCloses) {
  const TCloseCase cases[] = {
      {"キャンセル", false, u"Alice"}, {"保存しない", true, u"Alice"}, {"保存", true, u"Bob"}};
  for (const TCloseCase& c : cases) {
    SCOPED_TRACE(c.Answer);
    QPointer<TMDIChild> child = Open(true);
    const auto asked = AnswerQuestions(QString::fromUtf8(c.Answer), [&] { child->close(); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text,
              QStringLiteral("forms.pdf のフォームに入力した内容は保存されていません。\n"
                             "保存しますか?"));
    EXPECT_EQ(asked[0].Buttons, kQuestionButtons);
    EXPECT_EQ(WaitUntil([&] { return child.isNull(); }, c.Closes ? 5000 : 200), c.Closes);
    EXPECT_EQ(SavedName(), c.SavedName);
    delete child.data();
    QFile::remove(FPath);
  }
}

TEST_F(CloseGuardTest, TheQuestionNamesWhatIsUnsaved) {
  struct TCase {
    const char* Name;
    bool Mark;
    bool Input;
    const char* Text;
  };
  const TCase cases[] = {
      {"marks alone", true, false, "forms.pdf の注釈は保存されていません。\n保存しますか?"},
      {"form input alone", false, true,
       "forms.pdf のフォームに入力した内容は保存されていません。\n保存しますか?"},
      {"both", true, true,
       "forms.pdf の注釈とフォームに入力した内容は保存されていません。\n保存しますか?"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QPointer<TMDIChild> child = Open(false);
    if (c.Mark) child->Control()->MarkupTool().Markup().AddNote(0, {100, 100}, u"note");
    if (c.Input) child->Document()->GetPage(0).Annotations().Items(0).FormField().SetValue(u"Bob");
    const auto asked = AnswerQuestions(QStringLiteral("保存しない"), [&] { child->close(); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, QString::fromUtf8(c.Text));
    EXPECT_TRUE(WaitUntil([&] { return child.isNull(); }));
    QFile::remove(FPath);
  }
}

TEST_F(CloseGuardTest, TextStillBeingTypedIntoAFieldCounts) {
  QPointer<TMDIChild> child = Open(false);
  corvane::TPdfPage& page = child->Document()->GetPage(0);
  // Into "name" [200 740 400 764], as the page view hands on a click and a key.
  ASSERT_TRUE(page.FormEventMouseMove({}, 300, 752));
  ASSERT_TRUE(page.FormEventLButtonDown({corvane::ssLeft}, 300, 752));
  ASSERT_TRUE(page.FormEventLButtonUp({}, 300, 752));
  ASSERT_TRUE(page.FormEventKeyPress(u'Z', {}));
  ASSERT_TRUE(child->Control()->FormFieldFocused());
  const auto asked = AnswerQuestions(QStringLiteral("保存"), [&] { child->close(); });
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(WaitUntil([&] { return child.isNull(); }));
  EXPECT_NE(SavedName(), u"Alice");
}

TEST_F(CloseGuardTest, AnUnchangedWindowClosesAtOnce) {
  QPointer<TMDIChild> child = Open(false);
  EXPECT_TRUE(AnswerQuestions(QStringLiteral("キャンセル"), [&] { child->close(); }).empty());
  EXPECT_TRUE(WaitUntil([&] { return child.isNull(); }));
}

TEST_F(CloseGuardTest, AChangedWindowWhoseFileGoesOffersSaveAs) {
  QPointer<TMDIChild> child = Open(true);
  std::vector<TQuestion> asked;
  AnswerQuestions(
      QStringLiteral("キャンセル"),
      [&] {
        ASSERT_TRUE(QFile::remove(FPath));
        WaitUntil([&] { return !asked.empty(); });
      },
      &asked);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Buttons, Sorted({QStringLiteral("名前を付けて保存"),
                                      QStringLiteral("保存しない"), QStringLiteral("キャンセル")}));
  EXPECT_TRUE(
      asked[0].Text.startsWith(QStringLiteral("forms.pdf は削除されたか、名前が変わりました。")));
  Pump(100);
  ASSERT_FALSE(child.isNull()) << "キャンセル closed the window";

  // Saved under its name again, the file is the window's own: the window stays, and is
  // watched; unchanged since, it closes without a question when the file goes again.
  EXPECT_TRUE(AnswerMessageBoxes([&] { form->FileSave1->trigger(); }).empty());
  EXPECT_EQ(SavedName(), u"Bob");
  Pump(200);
  ASSERT_FALSE(child.isNull()) << "the window's own save closed it";
  asked = AnswerQuestions(QStringLiteral("キャンセル"), [&] {
    ASSERT_TRUE(QFile::remove(FPath));
    WaitUntil([&] { return child.isNull(); });
  });
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(child.isNull());
}

TEST_F(CloseGuardTest, TheFrameAsksForEveryChangedWindow) {
  QPointer<TMDIChild> child = Open(true);
  auto asked = AnswerQuestions(QStringLiteral("キャンセル"), [&] { form->close(); });
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(child.isNull());
  asked = AnswerQuestions(QStringLiteral("保存しない"), [&] { form->close(); });
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(SavedName(), u"Alice");
}

}  // namespace
