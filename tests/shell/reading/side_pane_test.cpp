// The side pane of a document window: closed by default, F9 and the context menu, the outline
// tree and the thumbnails following and turning the page, F6, and the session's default.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <memory>

#include "control/markup_tool.h"
#include "control/pdf_control.h"
#include "core/document.h"
#include "core/markup.h"
#include "core/outline.h"
#include "shell/frame/mdi_child.h"
#include "shell/reading/marks_model.h"
#include "shell/reading/outline_model.h"
#include "shell/reading/side_pane.h"
#include "shell/reading/thumbnail_model.h"
#include "shell/reading/view_commands.h"
#include "shell/shell_support.h"

using corvane::TPdfControl;

namespace {

class SidePaneTest : public TFrameTest {
 protected:
  void SetUp() override {
    TFrameTest::SetUp();
    form->resize(900, 800);
    TSidePane::SessionDefault() = TSidePaneState{};
  }
  void TearDown() override {
    TFrameTest::TearDown();
    TSidePane::SessionDefault() = TSidePaneState{};
  }
  TMDIChild* Open(const char* Fixture) {
    form->OpenChildWindow(folder.CopyFixture(Fixture, QString::fromLatin1(Fixture)));
    TMDIChild* child = form->ActiveMDIChild();
    child->Control()->setFocus();
    Pump(20);
    return child;
  }
  static TSidePane& Pane(TMDIChild* Child) { return *TSidePane::Of(Child); }
  static void Key(int Key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(Key));
  }
  // The outline entry reached by Rows from the top.
  static QModelIndex Entry(TSidePane& Pane, std::initializer_list<int> Rows) {
    QModelIndex at;
    for (int row : Rows) at = Pane.OutlineModel()->index(row, 0, at);
    return at;
  }
  static QString Title(const QModelIndex& Index) { return Index.data().toString(); }
};

TEST_F(SidePaneTest, ClosedByDefaultTheWindowIsAsItWas) {
  TMDIChild* child = Open("outline.pdf");
  TSidePane& pane = Pane(child);
  EXPECT_FALSE(pane.IsOpen());
  EXPECT_EQ(child->widget()->objectName(), QStringLiteral("ViewPane"));
  EXPECT_EQ(pane.Tabs(), nullptr);
  EXPECT_FALSE(pane.ToggleAction->isChecked());
  EXPECT_FALSE(pane.SwitchFocusAction->isEnabled()) << "F6 must stay the page's";
}

TEST_F(SidePaneTest, F9OpensTheOutlineAndTheChoiceHoldsForNewWindows) {
  TMDIChild* first = Open("outline.pdf");
  Key(Qt::Key_F9);
  TSidePane& pane = Pane(first);
  ASSERT_TRUE(pane.IsOpen());
  ASSERT_NE(pane.Tabs(), nullptr);
  EXPECT_TRUE(pane.Tabs()->isVisible());
  EXPECT_EQ(pane.Tabs()->currentIndex(), sptOutline);
  EXPECT_EQ(pane.Tabs()->tabText(0), QStringLiteral("目次"));
  EXPECT_EQ(pane.Tabs()->tabText(1), QStringLiteral("ページ"));
  EXPECT_EQ(pane.OutlineView()->accessibleName(), QStringLiteral("目次"));
  EXPECT_EQ(pane.PageView()->accessibleName(), QStringLiteral("ページ"));
  EXPECT_TRUE(TSidePane::SessionDefault().Open);

  // The first level, with the entries that start open expanded and the others not.
  TOutlineModel& model = *pane.OutlineModel();
  ASSERT_EQ(model.rowCount(), 6);
  EXPECT_EQ(Title(Entry(pane, {1})), QStringLiteral("第2章 日本語の見出し"));
  EXPECT_EQ(Title(Entry(pane, {2})), QStringLiteral("(無題)"));
  EXPECT_TRUE(pane.OutlineView()->isExpanded(Entry(pane, {0})));
  EXPECT_FALSE(pane.OutlineView()->isExpanded(Entry(pane, {1})));

  TMDIChild* second = Open("multipage.pdf");
  EXPECT_TRUE(Pane(second).IsOpen());
  // Without an outline the pane shows the pages.
  EXPECT_EQ(Pane(second).Tabs()->currentIndex(), sptPages);
  EXPECT_FALSE(Pane(second).Tabs()->isTabEnabled(sptOutline));

  Key(Qt::Key_F9);
  EXPECT_FALSE(Pane(second).IsOpen());
  EXPECT_FALSE(Pane(second).Tabs()->isVisible());
  EXPECT_TRUE(Pane(first).IsOpen()) << "each window has its own pane";
  EXPECT_FALSE(TSidePane::SessionDefault().Open);
  EXPECT_FALSE(Pane(Open("text.pdf")).IsOpen());
}

TEST_F(SidePaneTest, TheContextMenuTogglesIt) {
  TMDIChild* child = Open("outline.pdf");
  TViewCommands& commands = *TViewCommands::Of(child);
  std::unique_ptr<QMenu> menu(commands.BuildContextMenu(child->Control()));
  ASSERT_EQ(menu->actions().back(), Pane(child).ToggleAction);
  menu->actions().back()->trigger();
  EXPECT_TRUE(Pane(child).IsOpen());
  EXPECT_TRUE(Pane(child).ToggleAction->isChecked());
}

TEST_F(SidePaneTest, ClickAndEnterOnAnEntryTurnToItsPage) {
  TMDIChild* child = Open("outline.pdf");
  TPdfControl& view = *child->Control();
  TSidePane& pane = Pane(child);
  pane.SetOpen(true);
  Pump(20);
  QTreeView& tree = *pane.OutlineView();
  const QModelIndex section = Entry(pane, {0, 1});
  ASSERT_EQ(Title(section), QStringLiteral("Section 1.2"));
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(section).center());
  EXPECT_EQ(view.PageIndex(), 2);
  EXPECT_EQ(tree.currentIndex(), section);

  tree.setFocus();
  tree.setCurrentIndex(Entry(pane, {1}));
  QTest::keyClick(&tree, Qt::Key_Return);
  EXPECT_EQ(view.PageIndex(), 3);
  // An entry without a page in this document changes nothing.
  tree.setCurrentIndex(Entry(pane, {3}));
  QTest::keyClick(&tree, Qt::Key_Return);
  EXPECT_EQ(view.PageIndex(), 3);
}

TEST_F(SidePaneTest, TheEntryHoldingTheCurrentPageIsMarked) {
  TMDIChild* child = Open("outline.pdf");
  TPdfControl& view = *child->Control();
  TSidePane& pane = Pane(child);
  view.SetPageIndex(1);
  pane.SetOpen(true);
  ASSERT_TRUE(WaitUntil([&] { return Title(pane.OutlineView()->currentIndex()) == "Section 1.1"; }))
      << "the page shown when the pane opens is marked";
  // "第2章" is closed: its children are not candidates. Equal pages: the later entry.
  const struct {
    int Page;
    const char* Marked;
  } cases[] = {{0, "Chapter 1"},         {1, "Section 1.1"},
               {2, "Section 1.2"},       {3, "第2章 日本語の見出し"},
               {4, "Named destination"}, {5, "(無題)"}};
  // The marks follow shortly after the last page turn.
  auto marked = [&](const char* Title_, int Page) {
    return WaitUntil([&] {
      return Title(pane.OutlineView()->currentIndex()) == QString::fromUtf8(Title_) &&
             pane.PageView()->currentIndex().row() == Page;
    });
  };
  for (const auto& c : cases) {
    view.SetPageIndex(c.Page);
    EXPECT_TRUE(marked(c.Marked, c.Page)) << c.Page;
  }
  pane.OutlineView()->expand(Entry(pane, {1}));
  view.SetPageIndex(0);
  view.SetPageIndex(4);
  EXPECT_TRUE(marked("Named destination", 4));
}

TEST_F(SidePaneTest, ThumbnailsAreDrawnWhenIdleAndAClickTurnsThePage) {
  TMDIChild* child = Open("multipage.pdf");
  TPdfControl& view = *child->Control();
  TSidePane& pane = Pane(child);
  pane.SetOpen(true);
  TThumbnailModel& model = *pane.ThumbnailModel();
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.index(2).data().toString(), QStringLiteral("3"));
  EXPECT_EQ(model.index(2).data(Qt::AccessibleTextRole).toString(), QStringLiteral("ページ 3"));
  ASSERT_TRUE(WaitUntil([&] { return model.HasPicture(0) && model.HasPicture(3); }));
  // Page 1 is white with black text; the picture keeps the page's proportions in its box.
  const QImage picture = model.index(0).data(Qt::DecorationRole).value<QPixmap>().toImage();
  EXPECT_EQ(picture.size(), QSize(TThumbnailModel::BoxWidth, TThumbnailModel::BoxHeight));
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() - 10), QColor(Qt::white));
  EXPECT_EQ(picture.pixelColor(2, picture.height() / 2).alpha(), 0) << "A4 is narrower";
  // The view opened page 1 only; the thumbnails closed the pages they opened.
  EXPECT_FALSE(view.Document().IsPageLoaded(2));

  QListView& list = *pane.PageView();
  const QModelIndex third = model.index(2);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(third).center());
  EXPECT_EQ(view.PageIndex(), 2);
  view.GotoNextPage(false);
  EXPECT_TRUE(WaitUntil([&] { return list.currentIndex().row() == 3; }));
}

TEST_F(SidePaneTest, ThumbnailMemoryIsCappedLeastRecentlyShownFirst) {
  const QString file = folder.Path(QStringLiteral("many.pdf"));
  ASSERT_EQ(std::system(("python3 '" CORVANE_FIXTURES "/make_fixtures.py' --many-pages 400 '" +
                         file.toStdString() + "' > /dev/null")
                            .c_str()),
            0);
  form->OpenChildWindow(file);
  TMDIChild* child = form->ActiveMDIChild();
  TThumbnailModel model(child->Control()->Document());
  for (int row = 0; row < model.rowCount(); ++row) {
    model.SetVisibleRows(row, row);
    ASSERT_TRUE(model.DrawNext());
    ASSERT_LE(model.CachedBytes(), TThumbnailModel::CacheBytes);
  }
  EXPECT_FALSE(model.DrawNext());
  EXPECT_TRUE(model.HasPicture(399));
  EXPECT_FALSE(model.HasPicture(0));
  // Showing a picture makes it the most recent: it outlives older ones.
  const int kept = 399 -
                   static_cast<int>(TThumbnailModel::CacheBytes /
                                    (TThumbnailModel::BoxWidth * TThumbnailModel::BoxHeight * 4)) +
                   1;
  ASSERT_TRUE(model.HasPicture(kept));
  model.index(kept).data(Qt::DecorationRole);
  model.SetVisibleRows(0, 0);
  ASSERT_TRUE(model.DrawNext());
  EXPECT_TRUE(model.HasPicture(kept));
  EXPECT_FALSE(model.HasPicture(kept + 1));
  int open = 0;
  for (int page = 1; page < 400; ++page) open += child->Control()->Document().IsPageLoaded(page);
  EXPECT_EQ(open, 0) << "the thumbnails closed the pages they opened";
}

// The list reads the pages in slices as the view asks; a first slice without marks must not
// leave the marks of later pages out of it.
TEST_F(SidePaneTest, MarksTabShowsMarksPastTheFirstSlice) {
  const QString plain = folder.Path(QStringLiteral("plain.pdf"));
  const QString file = folder.Path(QStringLiteral("late.pdf"));
  const int pages = TMarksModel::FetchSlice * 2 + 10;
  ASSERT_EQ(std::system(("python3 '" CORVANE_FIXTURES "/make_fixtures.py' --many-pages " +
                         std::to_string(pages) + " '" + plain.toStdString() + "' > /dev/null")
                            .c_str()),
            0);
  {
    corvane::TPdfDocument document;
    document.LoadFromFile(plain.toStdString());
    corvane::TPdfMarkup markup(document);
    ASSERT_GE(markup.AddNote(pages - 2, {72, 700}, u"late note"), 0);
    document.SaveToFile(file.toStdString());
  }
  form->OpenChildWindow(file);
  TSidePane& pane = Pane(form->ActiveMDIChild());
  pane.SetOpen(true);
  pane.SetTab(sptMarks);
  const QAbstractItemModel& shown = *pane.MarksView()->model();
  EXPECT_TRUE(WaitUntil([&] { return shown.rowCount() == 1; }))
      << shown.rowCount() << " rows listed";
  EXPECT_EQ(shown.index(0, 0).data(TMarksModel::PageRole).toInt(), pages - 2);
}

TEST_F(SidePaneTest, F6MovesBetweenThePaneAndThePage) {
  TMDIChild* child = Open("outline.pdf");
  TSidePane& pane = Pane(child);
  Key(Qt::Key_F9);
  ASSERT_TRUE(pane.IsOpen());
  EXPECT_TRUE(child->Control()->hasFocus());
  Key(Qt::Key_F6);
  EXPECT_TRUE(pane.OutlineView()->hasFocus());
  Key(Qt::Key_F6);
  EXPECT_TRUE(child->Control()->hasFocus());
  // Closing the pane with the focus in it gives the focus back to the page.
  Key(Qt::Key_F6);
  Key(Qt::Key_F9);
  EXPECT_TRUE(child->Control()->hasFocus());
}

TEST_F(SidePaneTest, AnotherDocumentInTheViewIsReadAfresh) {
  TMDIChild* child = Open("outline.pdf");
  TPdfControl& view = *child->Control();
  TSidePane& pane = Pane(child);
  pane.SetOpen(true);
  Pump(20);
  pane.SetOpen(false);
  // Closed, the pane still lets go of the document it read.
  view.Close();
  EXPECT_EQ(pane.OutlineModel(), nullptr);
  view.LoadFromFile(folder.CopyFixture("multipage.pdf", QStringLiteral("other.pdf")));
  pane.SetOpen(true);
  Pump(20);
  ASSERT_NE(pane.ThumbnailModel(), nullptr);
  EXPECT_EQ(pane.ThumbnailModel()->rowCount(), 4);
  EXPECT_TRUE(pane.OutlineModel()->IsEmpty());
  EXPECT_EQ(pane.Tabs()->currentIndex(), sptPages);
}

TEST_F(SidePaneTest, StateForOtherCapabilities) {
  TMDIChild* child = Open("outline.pdf");
  TSidePane& pane = Pane(child);
  pane.SetTab(sptPages);
  pane.SetPaneWidth(300);
  pane.SetOpen(true);
  Pump(20);
  EXPECT_EQ(pane.Tabs()->currentIndex(), sptPages);
  EXPECT_EQ(pane.PaneWidth(), 300);
  EXPECT_EQ(pane.Tabs()->width(), 300);
  // The setters alone leave the session's default as it was.
  EXPECT_FALSE(TSidePane::SessionDefault().Open);
  EXPECT_EQ(TSidePane::SessionDefault().Tab, sptOutline);
  pane.Tabs()->setCurrentIndex(sptOutline);  // as a click on the tab
  EXPECT_EQ(pane.Tab(), sptOutline);
  pane.SetOpen(false);
  EXPECT_EQ(pane.PaneWidth(), 300);
}

// 注釈 lists the marks another program made, turns to one and selects it on a click, and
// follows the marks the view makes and removes; the window then has something to save.
TEST_F(SidePaneTest, MarksTabListsFollowsAndTurnsToMarks) {
  TMDIChild* child = Open("annots.pdf");
  TSidePane& pane = Pane(child);
  pane.SetOpen(true);
  pane.SetTab(sptMarks);
  EXPECT_EQ(pane.Tabs()->tabText(sptMarks), QStringLiteral("注釈"));
  EXPECT_EQ(pane.Tabs()->currentIndex(), sptMarks);
  TMarksModel& marks = *pane.MarksModel();
  marks.FetchAll();
  ASSERT_EQ(marks.rowCount(), 7);
  const QModelIndex highlight = marks.index(3);
  EXPECT_EQ(highlight.data().toString(), QStringLiteral("1 ページ  ハイライト\nHighlighted words"));
  EXPECT_EQ(marks.index(0).data().toString(),
            QStringLiteral("1 ページ  ノート  (Tester)\nA sticky note"));
  EXPECT_EQ(highlight.data(Qt::DecorationRole).value<QColor>(), QColor(255, 255, 0));

  TPdfControl& view = *child->Control();
  view.SetPageIndex(1);
  corvane::TMarkupTool& tool = view.MarkupTool();
  emit pane.MarksView()->clicked(highlight);
  EXPECT_EQ(view.PageIndex(), 0);
  EXPECT_EQ(tool.SelectedMark(), 3);

  EXPECT_FALSE(child->Document()->FormModified());
  tool.DeleteSelected();
  EXPECT_EQ(marks.rowCount(), 6);
  EXPECT_TRUE(child->Document()->FormModified());
  tool.Undo();
  ASSERT_EQ(marks.rowCount(), 7);
  // Made again, the highlight is the page's last annotation.
  EXPECT_EQ(marks.index(6).data(TMarksModel::IndexRole).toInt(), 7);
}

}  // namespace
