// Recent files: the Open button's drop-down list of the files opened lately.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "control/pdf_control.h"

#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/frame/recent_files_menu.h"
#include "shell/memory/position_store.h"
#include "shell/memory/recent_files.h"
#include "shell/shell_support.h"

namespace {

class RecentFilesTest : public TFrameTest {};

TEST_F(RecentFilesTest, TheOpenButtonListsTheLastTenExistingFilesAndOpensThem) {
  TPositionStore store(folder.Path(QStringLiteral("positions.json")));
  TRecentFiles recent(&store, nullptr);
  TRecentFilesMenu menu(*form, recent);
  EXPECT_EQ(form->ToolButton1->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(form->ToolButton1->defaultAction(), form->FileOpen1);
  QStringList expected;
  for (int i = 0; i < 13; ++i) {
    const QString path = folder.CopyFixture("multipage.pdf", QStringLiteral("f%1.pdf").arg(i));
    TViewPosition p;
    p.Opened = 1000 + i;
    store.Remember(path, p);
    if (i >= 2) expected.prepend(path);
  }
  // A file that is gone is left out, and the next older one takes its place.
  QFile::remove(folder.Path(QStringLiteral("f10.pdf")));
  expected.removeOne(folder.Path(QStringLiteral("f10.pdf")));
  EXPECT_EQ(recent.Files(), expected);

  emit menu.Menu()->aboutToShow();
  const QList<QAction*> items = menu.Menu()->actions();
  ASSERT_EQ(items.size(), 10);
  EXPECT_EQ(items[0]->text(), QStringLiteral("&1 f12.pdf"));
  EXPECT_EQ(items[0]->statusTip(), expected[0]);
  EXPECT_EQ(items[9]->text(), QStringLiteral("1&0 f2.pdf"));
  items[1]->trigger();
  ASSERT_EQ(form->MDIChildCount(), 1);
  EXPECT_EQ(form->MDIChildren()[0]->sourcefile, expected[1]);
}

// The tool bar's buttons take no focus: Ctrl+Shift+O opens the list under the Open button, from
// the empty frame as from a page with the focus, with its first file chosen for Enter.
TEST_F(RecentFilesTest, CtrlShiftOOpensTheListFromTheKeyboard) {
  TPositionStore store(folder.Path(QStringLiteral("positions.json")));
  TRecentFiles recent(&store, nullptr);
  TRecentFilesMenu menu(*form, recent);
  QStringList files;
  for (int i = 0; i < 3; ++i) {
    files.prepend(folder.CopyFixture("multipage.pdf", QStringLiteral("r%1.pdf").arg(i)));
    TViewPosition p;
    p.Opened = 1000 + i;
    store.Remember(files.front(), p);
  }
  for (const bool fromPage : {false, true}) {
    SCOPED_TRACE(fromPage ? "from a page" : "from the empty frame");
    if (fromPage) {
      form->OpenChildWindow(files.back());
      ASSERT_NE(form->ActiveMDIChild(), nullptr);
      form->ActiveMDIChild()->Control()->setFocus();
      QTRY_VERIFY(form->ActiveMDIChild()->Control()->hasFocus());
    }
    const int windows = form->MDIChildCount();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(menu.Menu()->isVisible());
    const QPoint below = form->ToolButton1->mapToGlobal(QPoint(0, form->ToolButton1->height()));
    EXPECT_LE((menu.Menu()->geometry().topLeft() - below).manhattanLength(), 2);
    ASSERT_EQ(menu.Menu()->actions().size(), 3);
    EXPECT_EQ(menu.Menu()->activeAction(), menu.Menu()->actions()[0]);
    QTest::keyClick(menu.Menu(), Qt::Key_Down);
    EXPECT_EQ(menu.Menu()->activeAction(), menu.Menu()->actions()[1]);
    QTest::keyClick(menu.Menu(), Qt::Key_Return);
    QTRY_VERIFY(!menu.Menu()->isVisible());
    ASSERT_EQ(form->MDIChildCount(), windows + 1);
    EXPECT_EQ(form->MDIChildren().back()->sourcefile, files[1]);
  }
}

TEST_F(RecentFilesTest, WithNothingOpenedYetTheMenuSaysSo) {
  TRecentFiles recent(nullptr, nullptr);
  TRecentFilesMenu menu(*form, recent);
  emit menu.Menu()->aboutToShow();
  ASSERT_EQ(menu.Menu()->actions().size(), 1);
  EXPECT_FALSE(menu.Menu()->actions()[0]->isEnabled());
}

}  // namespace
