// The frame's Open dialog and window dressing: a dialog for each Open (no completion list left
// behind), its filter text, the toolkit's texts in Japanese, paths with "&" shown literally,
// and no title bar of a maximised document window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "shell/documents/file_watcher.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/shell_support.h"

namespace {

class FrameDialogTest : public TFrameTest {
 protected:
  // Runs Open; while its dialog is shown, hands it to Inspect, then types Path (a full path,
  // unquoted, as a user does) into its name field and presses Enter (an empty Path cancels).
  void Open(const QString& Path, const std::function<void(QFileDialog*)>& Inspect = {}) {
    const auto boxes = AnswerFileDialog(
        [&](QFileDialog* Dialog) {
          if (Inspect) Inspect(Dialog);
          if (Path.isEmpty()) {
            Dialog->reject();
            return;
          }
          auto* name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          name->setText(Path);
          QTest::keyClick(name, Qt::Key_Return);
        },
        [this] { form->FileOpen1->trigger(); });
    EXPECT_TRUE(boxes.empty());
  }
};

TEST_F(FrameDialogTest, EachOpenHasADialogOfItsOwnThatGoesWithItsCompletionList) {
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("sub")));
  const QString first = folder.CopyFixture("multipage.pdf", QStringLiteral("sub/first.pdf"));
  const QString second = folder.CopyFixture("text.pdf", QStringLiteral("sub/second.pdf"));
  QPointer<QFileDialog> shown;
  QPointer<QCompleter> completer;
  Open(first, [&](QFileDialog* Dialog) {
    shown = Dialog;
    completer = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->completer();
  });
  ASSERT_EQ(form->MDIChildCount(), 1);
  EXPECT_EQ(form->MDIChildren().front()->windowTitle(), first);
  // Nothing of the dialog is left to show itself over the document or take its keys.
  EXPECT_TRUE(shown.isNull());
  EXPECT_TRUE(completer.isNull());
  EXPECT_TRUE(form->findChildren<QFileDialog*>().isEmpty());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // The next Open makes a new dialog, which starts in the folder of the last one.
  QString startFolder;
  Open(second, [&](QFileDialog* Dialog) {
    EXPECT_TRUE(shown.isNull() || Dialog != shown.data());
    startFolder = Dialog->directory().absolutePath();
  });
  EXPECT_EQ(startFolder, QFileInfo(first).absolutePath());
  EXPECT_EQ(form->MDIChildCount(), 2);
}

TEST_F(FrameDialogTest, TheFilterReadsPdfFilesAndShowsOnlyPdfs) {
  Open(QString(), [](QFileDialog* Dialog) {
    auto* types = Dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 1);
    EXPECT_EQ(types->itemText(0), QStringLiteral("PDF files"));
    EXPECT_EQ(Dialog->nameFilters(), QStringList{QStringLiteral("PDF files (*.pdf)")});
  });
}

// The toolkit's texts come from its Japanese translation, whatever the locale.
TEST_F(FrameDialogTest, TheOpenDialogSpeaksJapanese) {
  Open(QString(), [](QFileDialog* Dialog) {
    const auto label = [Dialog](const char* Name) {
      auto* widget = Dialog->findChild<QLabel*>(QString::fromLatin1(Name));
      return widget ? widget->text() : QStringLiteral("(missing)");
    };
    auto* buttons = Dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    const QString open = buttons->button(QDialogButtonBox::Open)->text();
    const QString cancel = buttons->button(QDialogButtonBox::Cancel)->text();
    for (const QString& text :
         {label("lookInLabel"), label("fileNameLabel"), label("fileTypeLabel"), open, cancel}) {
      SCOPED_TRACE(text.toStdString());
      const bool japanese = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x3040 && c.unicode() <= 0x9FFF;
      });
      EXPECT_TRUE(japanese);
    }
    EXPECT_EQ(cancel, QStringLiteral("キャンセル"));
  });
  // Message-box buttons too.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
}

TEST_F(FrameDialogTest, AnAmpersandInAPathShowsLiterally) {
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("R&D")));
  const QString path = folder.CopyFixture("multipage.pdf", QStringLiteral("R&D/a&b.pdf"));
  form->OpenChildWindow(path);
  ASSERT_EQ(form->MDIChildCount(), 1);
  EXPECT_EQ(form->MDIChildren().front()->windowTitle(), path);
  // What is drawn and read out: the tab's name, without mnemonic marks.
  TTabBar* tabs = form->FormTabsBar1->Tabs();
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs);
  ASSERT_NE(bar, nullptr);
  ASSERT_GE(bar->childCount(), 1);
  EXPECT_EQ(bar->child(0)->text(QAccessible::Name), path);
  // The list of tabs: a menu item's text without its mnemonic marks.
  QMenu* menu = form->FormTabsBar1->TabsMenu();
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front()->iconText(), path);
  // A renamed window keeps it literal.
  const QString renamed = folder.Path(QStringLiteral("R&D/x&&y.pdf"));
  form->MDIChildren().front()->setWindowTitle(renamed);
  EXPECT_EQ(bar->child(0)->text(QAccessible::Name), renamed);
}

TEST_F(FrameDialogTest, AMaximisedDocumentWindowHasNoTitleBarOfItsOwn) {
  form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf")));
  TMDIChild* first = form->MDIChildren().front();
  ASSERT_TRUE(first->isMaximized());
  Pump(20);
  // The page view begins at the top of the window and fills the document area.
  EXPECT_EQ(first->widget()->geometry().top(), 0);
  EXPECT_EQ(first->geometry(), form->MdiArea->viewport()->rect());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Corvane"));
  // Nor does the frame grow a bar for the window's buttons: the tab has them.
  for (QWidget* bar : form->findChildren<QMenuBar*>()) EXPECT_FALSE(bar->isVisible());
  for (QWidget* button : first->findChildren<QToolButton*>()) EXPECT_FALSE(button->isVisible());

  // Tiled windows keep their frames, title bars included.
  form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("b.pdf")));
  form->TileChildren();
  Pump(20);
  for (TMDIChild* child : form->MDIChildren()) {
    EXPECT_FALSE(child->isMaximized());
    EXPECT_GT(child->widget()->geometry().top(), 10) << "no title bar when tiled";
  }
  // Maximised again: no title bar again.
  first->showMaximized();
  Pump(20);
  EXPECT_EQ(first->widget()->geometry().top(), 0);
}

}  // namespace
