// Full screen (F11) and the night-reading command of a document window.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "control/pdf_control.h"
#include "shell/frame/full_screen.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/frame/position_keeper.h"
#include "shell/reading/find_bar.h"
#include "shell/reading/view_commands.h"
#include "shell/shell_support.h"

namespace {

class FullScreenTest : public TFrameTest {
 protected:
  TMDIChild* OpenTwoTiled() {
    form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf")));
    form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("b.pdf")));
    form->TileChildren();
    Pump(20);
    return form->ActiveMDIChild();
  }
  bool BarsShown() const {
    return form->ToolBar2->isVisible() && form->FormTabsBar1->isVisible() &&
           form->StatusBar->isVisible();
  }
};

TEST_F(FullScreenTest, F11ShowsTheActiveDocumentAloneAndF11BringsAllBack) {
  TMDIChild* active = OpenTwoTiled();
  ASSERT_NE(active, nullptr);
  const QRect tiled = active->geometry();
  ASSERT_FALSE(active->isMaximized());
  ASSERT_TRUE(BarsShown());

  QTest::keyClick(active->Control(), Qt::Key_F11);
  EXPECT_TRUE(form->FullScreen->Active());
  EXPECT_TRUE(form->windowState() & Qt::WindowFullScreen);
  EXPECT_TRUE(active->isMaximized());
  EXPECT_FALSE(form->ToolBar2->isVisible());
  EXPECT_FALSE(form->FormTabsBar1->isVisible());
  EXPECT_FALSE(form->StatusBar->isVisible());

  QTest::keyClick(active->Control(), Qt::Key_F11);
  EXPECT_FALSE(form->FullScreen->Active());
  EXPECT_FALSE(form->windowState() & Qt::WindowFullScreen);
  EXPECT_TRUE(BarsShown());
  EXPECT_FALSE(active->isMaximized());
  EXPECT_EQ(active->geometry(), tiled);
}

TEST_F(FullScreenTest, EscLeavesOnlyWhenTheFindBarIsClosed) {
  TMDIChild* active = OpenTwoTiled();
  TViewCommands* commands = TViewCommands::Of(active);
  ASSERT_NE(commands, nullptr);
  // Outside full screen Esc does nothing of the kind.
  QTest::keyClick(active->Control(), Qt::Key_Escape);
  EXPECT_FALSE(form->FullScreen->Active());

  form->FullScreen->Enter();
  commands->Find->trigger();
  ASSERT_TRUE(commands->FindBar()->isVisible());
  // The first Esc closes the find bar, the second leaves full screen.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(commands->FindBar()->isVisible());
  EXPECT_TRUE(form->FullScreen->Active());
  QTest::keyClick(active->Control(), Qt::Key_Escape);
  EXPECT_FALSE(form->FullScreen->Active());
  EXPECT_TRUE(BarsShown());
}

TEST_F(FullScreenTest, NightReadingByKeyAndContextMenu) {
  TMDIChild* active = OpenTwoTiled();
  TViewCommands* commands = TViewCommands::Of(active);
  corvane::TPdfControl& view = *active->Control();
  view.setFocus();
  QTest::keyClick(&view, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(view.NightReading());
  std::unique_ptr<QMenu> menu(commands->BuildContextMenu(&view));
  ASSERT_TRUE(menu->actions().contains(commands->NightReading));
  EXPECT_TRUE(commands->NightReading->isChecked());
  commands->NightReading->trigger();
  EXPECT_FALSE(view.NightReading());
}

}  // namespace
