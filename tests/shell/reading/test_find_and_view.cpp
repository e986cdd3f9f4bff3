// The document window's find, zoom, rotation, go-to-page, context menu and status: the sliced
// search over a document (counting, wrapping, cancelling), the find bar and its counter, and
// the commands and status as the frame shows them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "control/pdf_control.h"
#include "core/document.h"
#include "core/page.h"
#include "core/pdfium_spy.h"
#include "pdf_builder.h"
#include "shell/documents/file_watcher.h"
#include "shell/frame/about_box.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/reading/document_search.h"
#include "shell/reading/find_bar.h"
#include "shell/reading/page_status.h"
#include "shell/reading/view_commands.h"
#include "shell/reading/view_zoom.h"
#include "shell/shell_support.h"

namespace {

using corvane::TPdfControl;
using corvane::TPdfDocument;

using corvane::test::PagesPdf;

// "needle" on pages 1 (once) and 3 (twice), "Needle" on page 4, nothing on 0, 2 and 5.
const std::vector<std::string> NeedlePages = {
    "hay hay", "hay needle hay", "hay", "needle and needles", "Needle", "hay"};

class DocumentSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    App();
    Load(NeedlePages);
  }
  void Load(const std::vector<std::string>& Texts) {
    Bytes = PagesPdf(Texts);
    Document = std::make_unique<TPdfDocument>();
    Document->LoadFromActiveBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    Search = std::make_unique<TDocumentSearch>();
    Search->OnMatch = [this](const TSearchMatch& M) { Matches.emplace_back(M.Page, M.Ordinal); };
    Search->OnProgress = [this] { ++Progress; };
  }
  void Complete() {
    ASSERT_TRUE(WaitUntil([&] { return Search->Complete() && !Search->Running(); }));
  }

  std::string Bytes;
  std::unique_ptr<TPdfDocument> Document;
  std::unique_ptr<TDocumentSearch> Search;
  std::vector<std::pair<int, int>> Matches;
  int Progress = 0;
};

TEST_F(DocumentSearchTest, CountsEveryPageInSlicesThroughTheEventLoop) {
  Search->SetSliceBudget(std::chrono::microseconds(0));
  Search->Start(*Document, {QStringLiteral("needle"), false, false}, 2);
  // Nothing is searched before the event loop runs, and one page per slice at this budget.
  EXPECT_EQ(Search->ScannedPages(), 0);
  EXPECT_TRUE(Search->Running());
  Complete();
  EXPECT_GE(Progress, 1 + Document->PageCount());
  EXPECT_EQ(Search->Total(), 4);  // needle, needle, needles, Needle
  const std::vector<int> perPage = {0, 1, 0, 2, 1, 0};
  for (int page = 0; page < 6; ++page) EXPECT_EQ(Search->PageMatches(page), perPage[page]);
  // Searching opened no page for good.
  for (int page = 0; page < 6; ++page) EXPECT_FALSE(Document->IsPageLoaded(page)) << page;
}

TEST_F(DocumentSearchTest, FlagsReachThePageSearch) {
  struct {
    bool MatchCase, WholeWord;
    int Total;
  } const cases[] = {{false, false, 4}, {true, false, 3}, {false, true, 3}, {true, true, 2}};
  for (const auto& c : cases) {
    Search->Start(*Document, {QStringLiteral("needle"), c.MatchCase, c.WholeWord}, 0);
    Search->RunToEnd();
    EXPECT_EQ(Search->Total(), c.Total) << c.MatchCase << c.WholeWord;
  }
}

TEST_F(DocumentSearchTest, KeepsPagesOpenedByOthersOpen) {
  Document->GetPage(3).GetCharCount();
  Search->Start(*Document, {QStringLiteral("needle"), false, false}, 0);
  Search->RunToEnd();
  EXPECT_TRUE(Document->IsPageLoaded(3));
  EXPECT_FALSE(Document->IsPageLoaded(1));
}

struct TMoveCase {
  const char* Name;
  int ViewPage;
  const char* Moves;                        // n: next, p: previous
  std::vector<std::pair<int, int>> Landed;  // (page, ordinal on the page)
};

void PrintTo(const TMoveCase& c, std::ostream* os) {
  *os << c.Name;
}

class SearchMoveTest : public DocumentSearchTest, public testing::WithParamInterface<TMoveCase> {};

// Moves both before the pages are counted (the answer waits for them) and after.
TEST_P(SearchMoveTest, GoesAcrossPagesFromTheViewAndWraps) {
  const TMoveCase& c = GetParam();
  for (bool counted : {false, true}) {
    Matches.clear();
    Search->Start(*Document, {QStringLiteral("needle"), true, false}, c.ViewPage);
    if (counted) Search->RunToEnd();
    int view = c.ViewPage;
    for (const char* m = c.Moves; *m != '\0'; ++m) {
      const size_t before = Matches.size();
      if (*m == 'n')
        Search->FindNext(view);
      else
        Search->FindPrevious(view);
      ASSERT_TRUE(WaitUntil([&] { return Matches.size() > before; })) << c.Name << " " << m;
      view = Matches.back().first;
    }
    EXPECT_EQ(Matches, c.Landed) << c.Name << (counted ? " counted" : " while counting");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SearchMoveTest,
    testing::Values(TMoveCase{"next_from_start", 0, "nnn", {{1, 0}, {3, 0}, {3, 1}}},
                    TMoveCase{"next_wraps_at_end", 3, "nnnn", {{3, 0}, {3, 1}, {1, 0}, {3, 0}}},
                    TMoveCase{"previous_from_page", 2, "pp", {{1, 0}, {3, 1}}},
                    TMoveCase{"previous_wraps_at_start", 0, "ppp", {{3, 1}, {3, 0}, {1, 0}}},
                    TMoveCase{"back_past_the_first_wraps", 1, "npn", {{1, 0}, {3, 1}, {1, 0}}},
                    TMoveCase{"from_page_without_match", 5, "n", {{1, 0}}}));

TEST_F(DocumentSearchTest, MovesStartFromTheShownPageWhenTheViewLeftTheMatch) {
  Search->Start(*Document, {QStringLiteral("needle"), true, false}, 0);
  Search->RunToEnd();
  Search->FindNext(0);
  EXPECT_EQ(Matches.back(), std::make_pair(1, 0));
  // The user turned to page 4 meanwhile: next goes on from there and wraps to page 1.
  Search->FindNext(4);
  EXPECT_EQ(Matches.back(), std::make_pair(1, 0));
  Search->FindPrevious(2);
  EXPECT_EQ(Matches.back(), std::make_pair(1, 0));
  Search->FindPrevious(5);
  EXPECT_EQ(Matches.back(), std::make_pair(3, 1));
}

TEST_F(DocumentSearchTest, LocatesTheMatchedCharactersAndNumbersThem) {
  Search->Start(*Document, {QStringLiteral("needle"), false, false}, 0);
  Search->RunToEnd();
  std::vector<int> numbers;
  for (int i = 0; i < 5; ++i) {
    Search->FindNext(Search->Current().Page < 0 ? 0 : Search->Current().Page);
    numbers.push_back(Search->CurrentNumber());
    TPdfDocument& d = *Document;
    const TSearchMatch& m = Search->Current();
    EXPECT_EQ(m.Count, 6);
    EXPECT_EQ(QString::fromStdU16String(d.GetPage(m.Page).ReadText(m.CharIndex, m.Count)).toLower(),
              QStringLiteral("needle"));
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 1}));
}

// The pages' text is read once per document: a second query, also with other flags, loads no
// page again, and a window's new document is read afresh.
TEST_F(DocumentSearchTest, ASecondSearchReadsNoPageAgain) {
  Search->Start(*Document, {QStringLiteral("needle"), false, false}, 0);
  Search->RunToEnd();
  EXPECT_EQ(Search->Total(), 4);
  EXPECT_GT(Search->TextCache().Bytes(), 0u);
  {
    corvane::test::TPdfiumSpy<&pdfium::FPDF_LoadPage> loads;
    Search->Start(*Document, {QStringLiteral("Ｎｅｅｄｌｅ"), true, true}, 3);
    Search->RunToEnd();
    EXPECT_EQ(Search->Total(), 1);
    Search->FindNext(0);
    EXPECT_EQ(Search->Current().Page, 4);
    EXPECT_EQ(loads.Calls(), 0);
  }
  const std::string other = PagesPdf({"hay", "needle"});
  TPdfDocument document;
  document.LoadFromActiveBuffer(other.data(), static_cast<int64_t>(other.size()));
  Search->Start(document, {QStringLiteral("needle"), false, false}, 0);
  Search->RunToEnd();
  EXPECT_EQ(Search->Total(), 1);
  Search->Cancel();
}

// Width, kana and case folding each turned off by its own flag.
TEST_F(DocumentSearchTest, FoldingFlagsReachTheSearch) {
  struct {
    const char* Query;
    bool MatchCase, MatchWidth;
    int Total;
  } const cases[] = {{"ｎｅｅｄｌｅ", false, false, 4},
                     {"ｎｅｅｄｌｅ", false, true, 0},
                     {"Ｎｅｅｄｌｅ", true, false, 1},
                     {"needle", true, true, 3}};
  for (const auto& c : cases) {
    TSearchQuery query{QString::fromUtf8(c.Query), c.MatchCase, false};
    query.MatchWidth = c.MatchWidth;
    Search->Start(*Document, query, 0);
    Search->RunToEnd();
    EXPECT_EQ(Search->Total(), c.Total) << c.Query << c.MatchCase << c.MatchWidth;
  }
}

TEST_F(DocumentSearchTest, NothingFoundEndsWithoutAMatch) {
  Search->Start(*Document, {QStringLiteral("thread"), false, false}, 0);
  Search->FindNext(0);
  Complete();
  EXPECT_TRUE(Matches.empty());
  EXPECT_EQ(Search->Total(), 0);
  EXPECT_EQ(Search->CurrentNumber(), 0);
}

TEST_F(DocumentSearchTest, CancelAndANewQueryStopAtOnce) {
  Search->SetSliceBudget(std::chrono::microseconds(0));
  Search->Start(*Document, {QStringLiteral("needle"), false, false}, 5);
  Search->FindPrevious(5);  // waits for pages 5 and 4 ... to be counted
  Search->Cancel();
  EXPECT_FALSE(Search->Running());
  EXPECT_FALSE(Search->Active());
  const int progress = Progress;
  Pump(50);
  EXPECT_EQ(Progress, progress);
  EXPECT_TRUE(Matches.empty());

  // A new query drops the old one's pending move and counts.
  Search->Start(*Document, {QStringLiteral("needle"), false, false}, 0);
  Search->FindNext(0);
  Search->Start(*Document, {QStringLiteral("hay"), false, false}, 0);
  Complete();
  EXPECT_TRUE(Matches.empty());
  EXPECT_EQ(Search->Total(), 6);
}

TEST_F(DocumentSearchTest, ACallbackMayCancelInsideASlice) {
  Search->OnMatch = [this](const TSearchMatch&) { Search->Cancel(); };
  Search->Start(*Document, {QStringLiteral("needle"), false, false}, 0);
  Search->FindNext(0);
  ASSERT_TRUE(WaitUntil([&] { return !Search->Running(); }));
  EXPECT_FALSE(Search->Active());
}

TEST_F(DocumentSearchTest, AClosedDocumentHasNothingToSearch) {
  Document->Close();
  Search->Start(*Document, {QStringLiteral("needle"), false, false}, 0);
  Search->FindNext(0);
  EXPECT_TRUE(Search->Complete());
  EXPECT_FALSE(Search->Running());
  EXPECT_TRUE(Matches.empty());
}

// ---------------------------------------------------------------------------
// Small rules.

TEST(ViewRulesTest, ZoomStepsAndPageNumbers) {
  struct {
    int From, Up, Down;
  } const zooms[] = {{100, 125, 75},  {71, 75, 67},     {25, 33, 25},   {10, 25, 25},
                     {400, 400, 300}, {1000, 400, 400}, {130, 150, 125}};
  for (const auto& z : zooms) {
    EXPECT_EQ(ZoomStepUp(z.From), z.Up) << z.From;
    EXPECT_EQ(ZoomStepDown(z.From), z.Down) << z.From;
  }
  struct {
    const char* Text;
    int Page;
  } const pages[] = {{"1", 0},   {" 12 ", 11}, {"120", 119}, {"0", -1},   {"121", -1},
                     {"-3", -1}, {"", -1},     {"abc", -1},  {"1.5", -1}, {"１２", -1}};
  for (const auto& p : pages)
    EXPECT_EQ(TViewCommands::ParsePageNumber(QString::fromUtf8(p.Text), 120), p.Page) << p.Text;
  EXPECT_EQ(TPageStatus::PageText(2, 120), QStringLiteral("ページ 3 / 120"));
  EXPECT_EQ(TPageStatus::PageText(0, 0), QString());
}

// ---------------------------------------------------------------------------
// In the frame.

class ViewToolsTest : public TFrameTest {
 protected:
  void SetUp() override {
    TFrameTest::SetUp();
    form->resize(900, 800);
  }
  TMDIChild* Open(const QString& Name, const std::string& Bytes) {
    form->OpenChildWindow(folder.Write(Name, QByteArray::fromStdString(Bytes)));
    TMDIChild* child = form->ActiveMDIChild();
    Pump(20);
    return child;
  }
  static TViewCommands& Commands(TMDIChild* Child) { return *TViewCommands::Of(Child); }
  static TPdfControl& View(TMDIChild* Child) { return *Child->Control(); }
  QString StatusText() const {
    const auto* status = form->StatusBar->findChild<QLabel*>(QStringLiteral("StatusPage"));
    const auto* zoom = form->StatusBar->findChild<QLabel*>(QStringLiteral("StatusZoom"));
    return status->text() + u'|' + zoom->text();
  }
  // Keys as the user types them into the focused widget.
  static void Keys(QKeyCombination Key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Key.key(), Key.keyboardModifiers());
  }
};

TEST_F(ViewToolsTest, FindBarFindsMarksCountsAndCloses) {
  TMDIChild* child = Open(QStringLiteral("a.pdf"), PagesPdf(NeedlePages));
  TPdfControl& view = View(child);
  view.setFocus();
  ASSERT_TRUE(WaitUntil([&] { return view.hasFocus(); }));
  TFindBar& bar = *Commands(child).FindBar();
  EXPECT_TRUE(bar.isHidden());
  Keys(Qt::CTRL | Qt::Key_F);
  ASSERT_FALSE(bar.isHidden());
  EXPECT_TRUE(bar.Edit()->hasFocus());
  // The bar sits below the view inside the window.
  EXPECT_GE(bar.geometry().top(), view.geometry().bottom());

  QTest::keyClicks(bar.Edit(), QStringLiteral("needle"));
  ASSERT_TRUE(WaitUntil([&] { return bar.Counter()->text() == QStringLiteral("4 件"); }));
  QTest::keyClick(bar.Edit(), Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return bar.Counter()->text() == QStringLiteral("1 / 4 件"); }));
  EXPECT_EQ(view.PageIndex(), 1);
  EXPECT_EQ(view.SelText(), QStringLiteral("needle"));
  QTest::keyClick(bar.Edit(), Qt::Key_F3);
  EXPECT_EQ(bar.Counter()->text(), QStringLiteral("2 / 4 件"));
  EXPECT_EQ(view.PageIndex(), 3);
  QTest::keyClick(bar.Edit(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(bar.Counter()->text(), QStringLiteral("1 / 4 件"));
  QTest::keyClick(bar.Edit(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(bar.Counter()->text(), QStringLiteral("4 / 4 件"));
  EXPECT_EQ(view.PageIndex(), 4);

  bar.MatchCase()->setChecked(true);
  ASSERT_TRUE(WaitUntil([&] { return bar.Counter()->text() == QStringLiteral("3 件"); }));
  bar.Edit()->setText(QStringLiteral("thread"));
  ASSERT_TRUE(WaitUntil([&] { return bar.Counter()->text() == QStringLiteral("見つかりません"); }));

  // The marks are the view's highlighting: visible on the page, gone after Esc.
  bar.Edit()->setText(QStringLiteral("Needle"));
  QTest::keyClick(bar.Edit(), Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return bar.Counter()->text() == QStringLiteral("1 / 1 件"); }));
  auto orange = [&] {
    const QImage image = view.viewport()->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 240 && c.green() > 180 && c.green() < 215 && c.blue() > 130 && c.blue() < 170)
          ++n;
      }
    return n;
  };
  view.ClearSelection();
  EXPECT_GT(orange(), 0);
  QTest::keyClick(bar.Edit(), Qt::Key_Escape);
  EXPECT_TRUE(bar.isHidden());
  EXPECT_TRUE(view.hasFocus());
  EXPECT_EQ(orange(), 0);
  EXPECT_FALSE(bar.Search().Active());
  // The query stays for the next time.
  Keys(Qt::CTRL | Qt::Key_F);
  EXPECT_EQ(bar.Edit()->text(), QStringLiteral("Needle"));
  EXPECT_EQ(bar.Edit()->selectedText(), QStringLiteral("Needle"));
}

// A view that takes another document (a link may replace it) is searched afresh: the old
// document is gone with it.
TEST_F(ViewToolsTest, ANewDocumentInTheViewIsSearchedAfresh) {
  TMDIChild* child = Open(QStringLiteral("a.pdf"), PagesPdf(NeedlePages));
  TPdfControl& view = View(child);
  TFindBar& bar = *Commands(child).FindBar();
  bar.Open();
  bar.Search().SetSliceBudget(std::chrono::microseconds(0));
  bar.Edit()->setText(QStringLiteral("needle"));
  EXPECT_TRUE(bar.Search().Running());
  static const std::string other = PagesPdf({"needle", "needle needle"});
  auto document = std::make_unique<TPdfDocument>();
  document->LoadFromActiveBuffer(other.data(), static_cast<int64_t>(other.size()));
  view.OpenWithDocument(std::move(document));
  EXPECT_EQ(bar.Search().Document(), &view.Document());
  ASSERT_TRUE(WaitUntil([&] { return bar.Counter()->text() == QStringLiteral("3 件"); }));
}

TEST_F(ViewToolsTest, EachWindowKeepsItsOwnQuery) {
  TMDIChild* first = Open(QStringLiteral("a.pdf"), PagesPdf(NeedlePages));
  TMDIChild* second = Open(QStringLiteral("b.pdf"), PagesPdf(NeedlePages));
  form->TileChildren();
  form->MdiArea->setActiveSubWindow(first);
  View(first).setFocus();
  Keys(Qt::CTRL | Qt::Key_F);
  QTest::keyClicks(Commands(first).FindBar()->Edit(), QStringLiteral("hay"));
  form->MdiArea->setActiveSubWindow(second);
  View(second).setFocus();
  ASSERT_TRUE(WaitUntil([&] { return View(second).hasFocus(); }));
  Keys(Qt::CTRL | Qt::Key_F);
  EXPECT_TRUE(Commands(second).FindBar()->Edit()->text().isEmpty());
  EXPECT_EQ(Commands(first).FindBar()->Edit()->text(), QStringLiteral("hay"));
  EXPECT_TRUE(Commands(first).FindBar()->Edit()->isVisible());
}

TEST_F(ViewToolsTest, CtrlFReachesTheBarFromAFocusedFormField) {
  form->OpenChildWindow(folder.CopyFixture("forms.pdf", QStringLiteral("forms.pdf")));
  TMDIChild* child = form->ActiveMDIChild();
  TPdfControl& view = View(child);
  Pump(20);
  // Into the "name" field at (300, 752).
  const corvane::TPoint at = view.PageToDevice(300, 752);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(at.X, at.Y));
  ASSERT_TRUE(WaitUntil([&] { return view.FormFieldFocused(); }));
  Keys(Qt::CTRL | Qt::Key_F);
  EXPECT_FALSE(Commands(child).FindBar()->isHidden());
  EXPECT_TRUE(Commands(child).FindBar()->Edit()->hasFocus());
}

TEST_F(ViewToolsTest, ZoomRotateGoToAndTheStatusFollowTheActiveWindow) {
  TMDIChild* first = Open(QStringLiteral("a.pdf"), PagesPdf(NeedlePages));
  TPdfControl& view = View(first);
  view.setFocus();
  ASSERT_TRUE(WaitUntil([&] { return view.hasFocus(); }));
  ASSERT_TRUE(WaitUntil([&] { return StatusText().startsWith(QStringLiteral("ページ 1 / 6|")); }));
  const int fitted = ShownZoomPercent(view);
  EXPECT_EQ(StatusText(), QStringLiteral("ページ 1 / 6|%1%").arg(fitted));

  Keys(Qt::CTRL | Qt::Key_Plus);
  EXPECT_EQ(view.ScaleMode(), corvane::smZoom);
  EXPECT_EQ(view.ZoomPercentage(), ZoomStepUp(fitted));
  Keys(Qt::CTRL | Qt::Key_Plus);
  Keys(Qt::CTRL | Qt::Key_Minus);
  EXPECT_EQ(view.ZoomPercentage(), ZoomStepUp(fitted));
  EXPECT_EQ(StatusText(), QStringLiteral("ページ 1 / 6|%1%").arg(ZoomStepUp(fitted)));
  Keys(Qt::CTRL | Qt::Key_0);
  EXPECT_EQ(view.ScaleMode(), corvane::smFitAuto);
  EXPECT_EQ(StatusText(), QStringLiteral("ページ 1 / 6|%1%").arg(fitted));

  Keys(Qt::CTRL | Qt::Key_R);
  EXPECT_EQ(view.Rotation(), corvane::pr90Clockwise);
  Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
  Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
  EXPECT_EQ(view.Rotation(), corvane::pr90CounterClockwide);

  // Go to page: a good number turns the page, anything else is refused with a message.
  auto goTo = [&](const QString& Typed) {
    QTimer::singleShot(0, [Typed] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QInputDialog*>(w); dialog && dialog->isVisible()) {
          dialog->setTextValue(Typed);
          dialog->accept();
        }
    });
    QApplication::setActiveWindow(form.get());
    view.setFocus();
    EXPECT_TRUE(WaitUntil([&] { return view.hasFocus(); }));
    return AnswerMessageBoxes([&] { Keys(Qt::CTRL | Qt::Key_G); });
  };
  EXPECT_TRUE(goTo(QStringLiteral("5")).empty());
  EXPECT_EQ(view.PageIndex(), 4);
  EXPECT_EQ(StatusText().section(u'|', 0, 0), QStringLiteral("ページ 5 / 6"));
  for (const char* bad : {"7", "0", "x"}) {
    const std::vector<TShownBox> boxes = goTo(QString::fromLatin1(bad));
    ASSERT_EQ(boxes.size(), 1u) << bad;
    EXPECT_EQ(boxes[0].Text, QStringLiteral("ページ番号は 1 から 6 までの数で入力してください。"));
    EXPECT_EQ(view.PageIndex(), 4) << bad;
  }
  view.SetPageIndex(5);
  EXPECT_EQ(StatusText().section(u'|', 0, 0), QStringLiteral("ページ 6 / 6"));

  // Another window: the status shows its page; back again, this one's.
  TMDIChild* second = Open(QStringLiteral("b.pdf"), PagesPdf({"one", "two"}));
  ASSERT_TRUE(WaitUntil([&] { return StatusText().startsWith(QStringLiteral("ページ 1 / 2|")); }));
  form->MdiArea->setActiveSubWindow(first);
  ASSERT_TRUE(WaitUntil([&] { return StatusText().startsWith(QStringLiteral("ページ 6 / 6|")); }));
  second->close();
  first->close();
  ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("|"); }));
}

TEST_F(ViewToolsTest, ContextMenuOffersTheCommandsAndCopiesTheSelection) {
  TMDIChild* child = Open(QStringLiteral("a.pdf"), PagesPdf(NeedlePages));
  TViewCommands& commands = Commands(child);
  TPdfControl& view = View(child);
  std::unique_ptr<QMenu> menu(commands.BuildContextMenu(&view));
  QStringList captions;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) captions << action->text();
  EXPECT_EQ(captions, (QStringList{"コピー",
                                   "すべて選択",
                                   "ハイライト",
                                   "下線",
                                   "取り消し線",
                                   "ノートを追加",
                                   "ペン",
                                   "検索...",
                                   "ページへ移動...",
                                   "印刷...",
                                   "保存(&S)",
                                   "名前を付けて保存(&A)...",
                                   "拡大",
                                   "縮小",
                                   "幅に合わせる",
                                   "ページに合わせる",
                                   "右に回転",
                                   "左に回転",
                                   "夜間モード",
                                   "サイドパネル"}));
  EXPECT_FALSE(commands.Copy->isEnabled());
  commands.SelectAll->trigger();
  menu.reset(commands.BuildContextMenu(&view));
  EXPECT_TRUE(commands.Copy->isEnabled());
  commands.Copy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hay hay"));
  commands.FitWidth->trigger();
  EXPECT_EQ(view.ScaleMode(), corvane::smFitWidth);
  commands.FitPage->trigger();
  EXPECT_EQ(view.ScaleMode(), corvane::smFitAuto);

  // A right click opens it over the page.
  bool shown = false;
  QTimer::singleShot(50, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shown = popup->objectName() == QStringLiteral("ViewContextMenu");
      popup->close();
    }
  });
  const QPoint centre = view.viewport()->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, centre, view.viewport()->mapToGlobal(centre));
  QApplication::sendEvent(view.viewport(), &event);
  EXPECT_TRUE(shown);
}

}  // namespace
