// Recent files: the Open button's drop-down list of the files opened lately.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QToolButton>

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

TEST_F(RecentFilesTest, WithNothingOpenedYetTheMenuSaysSo) {
  TRecentFiles recent(nullptr, nullptr);
  TRecentFilesMenu menu(*form, recent);
  emit menu.Menu()->aboutToShow();
  ASSERT_EQ(menu.Menu()->actions().size(), 1);
  EXPECT_FALSE(menu.Menu()->actions()[0]->isEnabled());
}

}  // namespace
