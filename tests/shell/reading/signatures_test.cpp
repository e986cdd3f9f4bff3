// Signed documents in the viewer: the bar above the page, its button to the side pane's 署名 tab,
// choosing a signature turns to its field's page, and an unsigned file shows neither. The
// files are signed at test time by make_signed_fixtures.py.
#include <gtest/gtest.h>

#include <QListView>
#include <QProcess>
#include <QTest>
#include <memory>

#include "control/pdf_control.h"
#include "shell/frame/mdi_child.h"
#include "shell/reading/side_pane.h"
#include "shell/reading/signature_bar.h"
#include "shell/reading/signatures_model.h"
#include "shell/shell_support.h"

namespace {

class SignaturesTest : public TFrameTest {
 protected:
  static void SetUpTestSuite() {
    Signed = std::make_unique<TTestFolder>();
    QProcess script;
    script.start(QStringLiteral("python3"),
                 {QStringLiteral(CORVANE_FIXTURES "/make_signed_fixtures.py"), Signed->Root()});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
  }
  static void TearDownTestSuite() { Signed.reset(); }

  // Each test starts with the pane closed, whatever the one before chose.
  void SetUp() override {
    TFrameTest::SetUp();
    ResetPane();
  }
  void TearDown() override {
    TFrameTest::TearDown();
    ResetPane();
  }
  static void ResetPane() { TSidePane::SessionDefault() = TSidePaneState{}; }

  TMDIChild* Open(const QString& Path) {
    form->OpenChildWindow(Path);
    TMDIChild* child = form->ActiveMDIChild();
    Pump(20);
    return child;
  }
  TMDIChild* OpenSigned(const char* Name) { return Open(Signed->Path(QString::fromLatin1(Name))); }
  // The class has no meta-object of its own: found by its name.
  static TSignatureBar* Bar(TMDIChild* Child) {
    return dynamic_cast<TSignatureBar*>(Child->findChild<QFrame*>(QStringLiteral("SignatureBar")));
  }
  static QListView* SignaturesView(TMDIChild* Child) {
    TSidePane* pane = TSidePane::Of(Child);
    return pane && pane->Tabs()
               ? pane->Tabs()->findChild<QListView*>(QStringLiteral("SignaturesView"))
               : nullptr;
  }

  static inline std::unique_ptr<TTestFolder> Signed;
};

TEST_F(SignaturesTest, TheBarSaysWhetherTheSignaturesHold) {
  const std::pair<const char*, const char*> cases[] = {
      {"valid.pdf", "署名: 山田太郎（有効）"},
      {"two_signatures.pdf", "署名: 山田太郎、佐藤花子（有効）"},
      {"updated_marks.pdf", "署名の後に変更されています"},
      {"digest_mismatch.pdf", "署名が無効です"},
      {"damaged_cms.pdf", "署名が無効です"},
      {"bad_range_odd.pdf", "署名が無効です"},
  };
  for (const auto& [file, text] : cases) {
    SCOPED_TRACE(file);
    TMDIChild* child = OpenSigned(file);
    auto* bar = Bar(child);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->Text()->text(), QString::fromUtf8(text));
    EXPECT_EQ(bar->accessibleName(), QString::fromUtf8(text));
    // Above the page, in the page's own column.
    EXPECT_LT(bar->geometry().bottom(), child->Control()->geometry().top());
    child->close();
    Pump(20);
  }
}

TEST_F(SignaturesTest, TheButtonOpensTheTabAndASignatureTurnsToItsPage) {
  TMDIChild* child = OpenSigned("page_two.pdf");
  EXPECT_EQ(child->Control()->PageIndex(), 0);
  auto* bar = Bar(child);
  ASSERT_NE(bar, nullptr);
  QTest::mouseClick(bar->DetailsButton(), Qt::LeftButton);
  TSidePane& pane = *TSidePane::Of(child);
  ASSERT_TRUE(pane.IsOpen());
  QListView* view = SignaturesView(child);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(pane.Tabs()->currentWidget(), view);
  EXPECT_EQ(pane.Tabs()->tabText(pane.Tabs()->indexOf(view)), QStringLiteral("署名"));
  EXPECT_EQ(view->accessibleName(), QStringLiteral("署名"));
  EXPECT_TRUE(WaitUntil([&] { return view->hasFocus(); }));
  ASSERT_EQ(view->model()->rowCount(), 1);
  const QString row = view->model()->index(0, 0).data().toString();
  for (const char* words :
       {"山田太郎", "署名: 有効", "証明書: 発行者を確認できません", "範囲: 文書全体"})
    EXPECT_TRUE(row.contains(QString::fromUtf8(words))) << words << " in " << row.toStdString();
  // Enter on the chosen signature, as a keyboard user would.
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([&] { return child->Control()->PageIndex() == 1; }));

  QTest::mouseClick(bar->CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(row.contains(QStringLiteral("タイムスタンプ")));
}

TEST_F(SignaturesTest, ATimeStampIsListed) {
  TMDIChild* child = OpenSigned("timestamped.pdf");
  TSignatureBar::ShowSignatures(*child);
  QListView* view = SignaturesView(child);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->model()->index(0, 0).data().toString().contains(
      QStringLiteral("\nタイムスタンプ: 20")));
}

TEST_F(SignaturesTest, ThePaneOpenBeforeTheFileWasReadGetsTheTab) {
  TSidePane::SessionDefault().Open = true;
  TMDIChild* child = OpenSigned("valid.pdf");
  ASSERT_TRUE(TSidePane::Of(child)->IsOpen());
  EXPECT_NE(SignaturesView(child), nullptr);
  // Asking again adds no second tab.
  TSignatureBar::ShowSignatures(*child);
  EXPECT_EQ(TSidePane::Of(child)
                ->Tabs()
                ->findChildren<QListView*>(QStringLiteral("SignaturesView"))
                .size(),
            1);
}

TEST_F(SignaturesTest, AnUnsignedFileShowsNeither) {
  TMDIChild* child = Open(folder.CopyFixture("text.pdf", QStringLiteral("text.pdf")));
  EXPECT_EQ(Bar(child), nullptr);
  TSidePane::Of(child)->SetOpen(true);
  EXPECT_EQ(SignaturesView(child), nullptr);
  ASSERT_NE(TSignaturesModel::Of(child), nullptr);
  EXPECT_TRUE(TSignaturesModel::Of(child)->Signatures().empty());
}

}  // namespace
