// The password of a protected document: asked for on the way every file opens, asked again when
// wrong, failing as before when cancelled, and not kept in the dialog's memory.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "core/document.h"
#include "shell/desktop/application_service.h"
#include "shell/desktop/command_line.h"
#include "shell/documents/password_dialog.h"
#include "shell/frame/mdi_child.h"
#include "shell/shell_support.h"

namespace {

// What the reader does with one password question: type and confirm, or cancel.
struct TReply {
  const char* Password;  // nullptr: キャンセル
};

// Answers the password questions that Action asks, one reply each; returns their prompts.
std::vector<QString> AnswerPasswords(const std::vector<TReply>& Replies,
                                     const std::function<void()>& Action) {
  std::vector<QString> prompts;
  AnswerModalsOf<TPasswordDialog>(
      [&](TPasswordDialog* dialog) {
        const size_t n = prompts.size();
        prompts.push_back(dialog->Prompt()->text());
        if (n >= Replies.size() || Replies[n].Password == nullptr) {
          dialog->reject();
          return;
        }
        QTest::keyClicks(dialog->Field(), QString::fromUtf8(Replies[n].Password));
        QTest::keyClick(dialog->Field(), Qt::Key_Return);
      },
      Action);
  return prompts;
}

class PasswordPromptTest : public TFrameTest {};

TEST_F(PasswordPromptTest, AWrongPasswordIsAskedAgainAndTheRightOneLoads) {
  const QString path = folder.CopyFixture("aes256.pdf", QStringLiteral("locked.pdf"));
  const std::vector<QString> prompts =
      AnswerPasswords({{"secret"}, {"secret256"}}, [&] { form->OpenChildWindow(path); });
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0],
            QStringLiteral(
                "locked.pdf はパスワードで保護されています。\nパスワードを入力してください。"));
  EXPECT_EQ(prompts[1], QStringLiteral("パスワードが正しくありません。\nlocked.pdf "
                                       "のパスワードをもう一度入力してください。"));
  ASSERT_EQ(form->MDIChildCount(), 1);
  corvane::TPdfDocument* document = form->MDIChildren().front()->Document();
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->Active());
  EXPECT_EQ(document->PageCount(), 4);
  // The password is nowhere in what the window shows.
  EXPECT_EQ(form->MDIChildren().front()->windowTitle(), path);
}

TEST_F(PasswordPromptTest, EveryRoadThatOpensAFileAsks) {
  const QString path = folder.CopyFixture("aes256.pdf", QStringLiteral("locked.pdf"));
  // Served without a bus: what a request handed over on D-Bus comes to.
  TApplicationService service{QDBusConnection(QStringLiteral("no-such-connection"))};
  service.SetFrame(form.get());
  auto opened = [&](int Count) {
    return form->MDIChildCount() == Count && form->MDIChildren().back()->Document() != nullptr &&
           form->MDIChildren().back()->Document()->Active();
  };
  const std::pair<const char*, std::function<void()>> roads[] = {
      {"drop", [&] { form->DropFileTarget1Drop({path}); }},
      {"command line", [&] { OpenFromCommandLine(*form, {path}); }},
      {"handed over",
       [&] {
         const int count = form->MDIChildCount() + 1;
         service.Open({path});
         WaitUntil([&] { return opened(count); });
       }},
  };
  for (const auto& [road, open] : roads) {
    SCOPED_TRACE(road);
    const int count = form->MDIChildCount() + 1;
    EXPECT_EQ(AnswerPasswords({{"secret256"}}, open).size(), 1u);
    EXPECT_TRUE(opened(count));
  }
}

TEST_F(PasswordPromptTest, CancellingFailsAsALoadWithoutPassword) {
  const QString path = folder.CopyFixture("aes256.pdf", QStringLiteral("locked.pdf"));
  const std::vector<std::vector<TReply>> cases = {{{nullptr}}, {{"wrong"}, {nullptr}}};
  for (const std::vector<TReply>& replies : cases) {
    std::string message;
    const std::vector<QString> prompts = AnswerPasswords(replies, [&] {
      try {
        form->OpenChildWindow(path);
      } catch (const corvane::EPdfException& E) {
        message = E.what();
      }
    });
    EXPECT_EQ(prompts.size(), replies.size());
    EXPECT_EQ(message, "Password required oder invalid password");
    // The window stays as it did without a question: its path as caption, an empty view.
    TMDIChild* child = form->MDIChildren().back();
    EXPECT_EQ(child->windowTitle(), path);
    ASSERT_NE(child->Document(), nullptr);
    EXPECT_FALSE(child->Document()->Active());
  }
}

TEST_F(PasswordPromptTest, OtherLoadErrorsAskNothing) {
  const QString path = folder.CopyFixture("corrupt.pdf", QStringLiteral("corrupt.pdf"));
  std::string message;
  const std::vector<QString> prompts = AnswerPasswords({}, [&] {
    try {
      form->OpenChildWindow(path);
    } catch (const corvane::EPdfException& E) {
      message = E.what();
    }
  });
  EXPECT_TRUE(prompts.empty());
  EXPECT_EQ(message, "File is not a PDF document or is corrupted");
}

TEST(PasswordDialog, TakingThePasswordWipesTheFieldsOwnText) {
  App();
  TPasswordDialog dialog(nullptr, QStringLiteral("/tmp/a.pdf"), false);
  QTest::keyClicks(dialog.Field(), QStringLiteral("p"));
  dialog.Field()->insert(QString::fromUtf8("\xC3\xA4"));  // not a key QTest can type
  QTest::keyClicks(dialog.Field(), QStringLiteral("ssword"));
  // Shares the field's buffer, as every copy of a QString does until one changes.
  const QString shared = dialog.Field()->text();
  corvane::TSecretString password;
  dialog.TakePassword(password);
  EXPECT_EQ(password.Value(), "p\xC3\xA4ssword");
  EXPECT_TRUE(dialog.Field()->text().isEmpty());
  EXPECT_EQ(shared, QString(8, QChar(0)));
  EXPECT_FALSE(dialog.Field()->isUndoAvailable());
  // A password field hides its undo history; shown plainly, it must give nothing back.
  dialog.Field()->setEchoMode(QLineEdit::Normal);
  EXPECT_FALSE(dialog.Field()->isUndoAvailable());
  dialog.Field()->undo();
  EXPECT_TRUE(dialog.Field()->text().isEmpty());
}

TEST(WipeQString, OverwritesTheBufferItSharesAndLeavesLiteralsAlone) {
  QString typed = QString::fromUtf8("secret");
  QString copy = typed;
  WipeQString(copy);
  EXPECT_TRUE(copy.isEmpty());
  EXPECT_EQ(typed, QString(6, QChar(0)));
  QString literal = QStringLiteral("literal");
  WipeQString(literal);  // read-only memory: must not be written
  EXPECT_TRUE(literal.isEmpty());
}

TEST(SecretString, AMovedFromShortSecretIsWipedToo) {
  corvane::TSecretString first(std::string("short"));
  const char* inside = first.Value().data();
  corvane::TSecretString second(std::move(first));
  EXPECT_EQ(second.Value(), "short");
  // A short string is kept inside the object, where the move leaves its bytes.
  EXPECT_EQ(std::string(inside, 5), std::string(5, '\0'));
}

}  // namespace
