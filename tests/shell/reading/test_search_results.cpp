// The list of a search's hits: the text shown around each hit, the rows as a sliced search
// fills them in document order, no rows left behind by a new search, a cancelled one or a
// document that went away, the side pane's 検索結果 tab that a search brings up, choosing a row,
// F3 moving the current row, the hits of every open document grouped by document, and a find
// bar whose options all fit at the frame's first size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "control/pdf_control.h"
#include "core/document.h"
#include "pdf_builder.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell/reading/document_search.h"
#include "shell/reading/find_bar.h"
#include "shell/reading/search_results_model.h"
#include "shell/reading/search_results_panel.h"
#include "shell/reading/side_pane.h"
#include "shell/reading/view_commands.h"
#include "shell/shell_support.h"

namespace {

using corvane::TPdfControl;
using corvane::TPdfDocument;
using corvane::test::PagesPdf;

// (page, ordinal) of every row; -1, -1 for a document's row.
std::vector<std::pair<int, int>> Rows(const TSearchResultsModel& Model) {
  std::vector<std::pair<int, int>> rows;
  for (int row = 0; row < Model.rowCount(); ++row) {
    const QModelIndex at = Model.index(row);
    rows.emplace_back(at.data(TSearchResultsModel::PageRole).toInt(),
                      at.data(TSearchResultsModel::OrdinalRole).toInt());
  }
  return rows;
}

// Runs the event loop one round at a time until Condition holds: a search with no slice
// budget counts one page a round.
bool StepUntil(const std::function<bool()>& Condition) {
  for (int round = 0; round < 10000; ++round) {
    if (Condition()) return true;
    QCoreApplication::processEvents();
  }
  return Condition();
}

// The emphasised part of a row.
QString HitOf(const QModelIndex& At) {
  return At.data(TSearchResultsModel::ContextRole)
      .toString()
      .mid(At.data(TSearchResultsModel::HitStartRole).toInt(),
           At.data(TSearchResultsModel::HitLengthRole).toInt());
}

// ---------------------------------------------------------------------------
// The text around a hit.

struct TContextCase {
  const char* Name;
  std::u16string Text;
  int CharIndex;
  int Count;
  QString Expected;  // the hit in brackets
};

TEST(SearchResultsContextTest, OneLineOfAboutFortyCharactersWithTheHitMarked) {
  const std::u16string as(100, u'a');
  const std::u16string bs(100, u'b');
  const TContextCase cases[] = {
      {"line ends become spaces", u"alpha\r\nbeta needle gamma\r\n", 12, 6,
       QStringLiteral("alpha beta [needle] gamma")},
      {"runs of spaces become one", u"one  \t  needle   two", 8, 6,
       QStringLiteral("one [needle] two")},
      {"a hit across a line end", u"x nee\r\ndle y", 2, 8, QStringLiteral("x [nee dle] y")},
      {"cut on both sides", as + u"needle" + bs, 100, 6,
       QStringLiteral("…") + QString(15, u'a') + QStringLiteral("[needle]") + QString(25, u'b') +
           QStringLiteral("…")},
      {"at the page's start the rest goes after", u"needle" + bs, 0, 6,
       QStringLiteral("[needle]") + QString(40, u'b') + QStringLiteral("…")},
      {"at the page's end the rest goes before", as + u"needle", 100, 6,
       QStringLiteral("…") + QString(40, u'a') + QStringLiteral("[needle]")},
      {"a hit past the text is clamped", u"short", 3, 50, QStringLiteral("sho[rt]")},
      {"Japanese", u"日本語の文章です。\r\n検索結果の一覧", 11, 4,
       QStringLiteral("日本語の文章です。 [検索結果]の一覧")},
  };
  for (const TContextCase& c : cases) {
    const THitContext context = TSearchResultsModel::Context(c.Text, {c.CharIndex, c.Count});
    const QString marked = context.Text.left(context.Start) + u'[' +
                           context.Text.mid(context.Start, context.Length) + u']' +
                           context.Text.mid(context.Start + context.Length);
    EXPECT_EQ(marked, c.Expected) << c.Name;
    EXPECT_FALSE(context.Text.contains(u'\n') || context.Text.contains(u'\r')) << c.Name;
  }
}

TEST(SearchResultsContextTest, NeverCutsACharacterBeyondThePlaneInHalf) {
  // 𠮷 (a surrogate pair) where the left end of the context falls on its second half.
  const std::u16string text = std::u16string(84, u'x') + u"\U00020BB7" + std::u16string(14, u'y') +
                              u"needle" + std::u16string(60, u'z');
  const THitContext context = TSearchResultsModel::Context(text, {100, 6});
  ASSERT_GE(context.Text.size(), 3);
  EXPECT_EQ(context.Text.mid(1, 2), QString::fromUtf16(u"\U00020BB7"));
  EXPECT_EQ(context.Text.mid(context.Start, context.Length), QStringLiteral("needle"));
  for (qsizetype i = 0; i < context.Text.size(); ++i)
    if (context.Text[i].isLowSurrogate()) {
      EXPECT_TRUE(i > 0 && context.Text[i - 1].isHighSurrogate());
    }
}

// ---------------------------------------------------------------------------
// The model over running searches.

// "needle" on pages 0, 2 (twice), 5 and 7; "hay" on every other page.
const std::vector<std::string> Haystack = {"needle hay", "hay", "needle, needles", "hay", "hay hay",
                                           "needle",     "hay", "the needle"};

class SearchResultsModelTest : public testing::Test {
 protected:
  struct TDocumentUnderSearch {
    std::string Bytes;
    TPdfDocument Document;
    std::unique_ptr<TDocumentSearch> Search = std::make_unique<TDocumentSearch>();
  };

  void SetUp() override {
    App();
    // Every page's rows at once: each step is seen.
    Model.SetBatchInterval(std::chrono::milliseconds(0));
  }

  TDocumentUnderSearch& Load(const std::vector<std::string>& Texts) {
    auto& d = *Documents.emplace_back(std::make_unique<TDocumentUnderSearch>());
    d.Bytes = PagesPdf(Texts);
    d.Document.LoadFromActiveBuffer(d.Bytes.data(), static_cast<int64_t>(d.Bytes.size()));
    // One page a slice: every step of the filling is seen.
    d.Search->SetSliceBudget(std::chrono::microseconds(0));
    return d;
  }
  void List(TDocumentUnderSearch& D, const QString& Name) {
    Model.AddSource(*D.Search, Name, [&D, this](int Page, int Ordinal) {
      Chosen.emplace_back(D.Search.get(), Page, Ordinal);
    });
  }
  bool Done() const {
    for (const auto& d : Documents)
      if (d->Search && d->Search->Running()) return false;
    return true;
  }

  std::vector<std::unique_ptr<TDocumentUnderSearch>> Documents;
  TSearchResultsModel Model;
  std::vector<std::tuple<const TDocumentSearch*, int, int>> Chosen;
};

TEST_F(SearchResultsModelTest, FillsInDocumentOrderWhileTheSearchRuns) {
  TDocumentUnderSearch& d = Load(Haystack);
  Model.Reset(false);
  List(d, QStringLiteral("a.pdf"));
  // Every state of the list as rows come: always in document order, and seen partly filled.
  int partial = 0;
  bool ordered = true;
  QObject::connect(&Model, &QAbstractItemModel::rowsInserted, [&] {
    const auto rows = Rows(Model);
    ordered = ordered && std::is_sorted(rows.begin(), rows.end());
    if (d.Search->Running() && Model.rowCount() > 0) {
      ++partial;
      EXPECT_TRUE(Model.Summary().startsWith(QStringLiteral("検索中… ")))
          << Model.Summary().toStdString();
    }
  });
  // From page 4, as from a view showing it: the pages before come last but stand first.
  d.Search->Start(d.Document, {QStringLiteral("needle")}, 4);
  EXPECT_EQ(Model.rowCount(), 0);
  ASSERT_TRUE(WaitUntil([&] { return Done(); }));
  EXPECT_TRUE(ordered);
  EXPECT_GT(partial, 1);
  EXPECT_EQ(Rows(Model),
            (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {2, 1}, {5, 0}, {7, 0}}));
  EXPECT_EQ(Model.HitCount(), d.Search->Total());
  EXPECT_EQ(Model.Summary(), QStringLiteral("5 件"));
  for (int row = 0; row < Model.rowCount(); ++row)
    EXPECT_EQ(HitOf(Model.index(row)), QStringLiteral("needle")) << row;
  EXPECT_EQ(Model.index(2).data().toString(), QStringLiteral("3: needle, needles"));
  EXPECT_EQ(Model.IndexOf(d.Search.get(), 2, 1), Model.index(2));
  EXPECT_FALSE(Model.IndexOf(d.Search.get(), 3, 0).isValid());

  // A row chosen goes to its search's window; a document's row or none to nothing.
  EXPECT_TRUE(Model.Choose(Model.index(3)));
  EXPECT_FALSE(Model.Choose({}));
  ASSERT_EQ(Chosen.size(), 1u);
  EXPECT_EQ(Chosen[0], std::make_tuple(static_cast<const TDocumentSearch*>(d.Search.get()), 5, 0));
}

// While the search runs its rows are taken away by what ends it, and no row of it comes later.
TEST_F(SearchResultsModelTest, LeavesNoStaleRows) {
  enum TEnd { NewQuery, Cancelled, SearchGone };
  struct {
    const char* Name;
    TEnd End;
    bool Grouped;
    std::vector<std::pair<int, int>> Left;
  } const cases[] = {
      {"a new query", NewQuery, false, {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {4, 1}, {6, 0}}},
      {"cancelled", Cancelled, false, {}},
      {"the document's window closed", SearchGone, false, {}},
      {"grouped, the document's window closed", SearchGone, true, {{-1, -1}, {0, 0}}},
  };
  for (const auto& c : cases) {
    Documents.clear();
    TDocumentUnderSearch& d = Load(Haystack);
    TDocumentUnderSearch& other = Load({"hay needle"});
    Model.Reset(c.Grouped);
    List(d, QStringLiteral("a.pdf"));
    if (c.Grouped) List(other, QStringLiteral("b.pdf"));
    other.Search->Start(other.Document, {QStringLiteral("needle")}, 0);
    d.Search->Start(d.Document, {QStringLiteral("needle")}, 0);
    ASSERT_TRUE(StepUntil([&] { return d.Search->ScannedPages() >= 3; })) << c.Name;
    ASSERT_TRUE(d.Search->Running()) << c.Name;
    ASSERT_GT(Model.HitCount(), 0) << c.Name;
    switch (c.End) {
      case NewQuery:
        d.Search->Start(d.Document, {QStringLiteral("hay")}, 0);
        break;
      case Cancelled:
        d.Search->Cancel();
        break;
      case SearchGone:
        d.Search.reset();
        break;
    }
    ASSERT_TRUE(WaitUntil([&] { return Done(); })) << c.Name;
    Pump(20);
    EXPECT_EQ(Rows(Model), c.Left) << c.Name;
    for (int row = 0; row < Model.rowCount(); ++row) {
      const QModelIndex at = Model.index(row);
      if (at.data(TSearchResultsModel::PageRole).toInt() >= 0) {
        EXPECT_EQ(HitOf(at), c.End == NewQuery ? QStringLiteral("hay") : QStringLiteral("needle"))
            << c.Name;
      }
    }
    EXPECT_EQ(Model.Summary(),
              QStringLiteral("%1 件").arg(static_cast<int>(std::count_if(
                  c.Left.begin(), c.Left.end(), [](const auto& R) { return R.first >= 0; }))))
        << c.Name;
  }
}

// Rows reach the views a batch at a time, the first page's at once and the last page's with it.
TEST_F(SearchResultsModelTest, HandsRowsToTheViewsInBatches) {
  std::vector<std::string> pages(30, "hay needle");
  TDocumentUnderSearch& d = Load(pages);
  Model.SetBatchInterval(std::chrono::milliseconds(10000));
  Model.Reset(false);
  List(d, QStringLiteral("a.pdf"));
  int batches = 0;
  QObject::connect(&Model, &QAbstractItemModel::rowsInserted, [&] { ++batches; });
  d.Search->Start(d.Document, {QStringLiteral("needle")}, 0);
  ASSERT_TRUE(StepUntil([&] { return d.Search->ScannedPages() >= 5; }));
  EXPECT_EQ(Model.rowCount(), 1);
  EXPECT_TRUE(Model.Summary().startsWith(QStringLiteral("検索中… 1 件")))
      << Model.Summary().toStdString();
  // A hit landed on (F3) is listed at once, with every row before it.
  Model.MatchShown(d.Search.get(), 3, 0);
  EXPECT_EQ(Model.rowCount(), d.Search->ScannedPages());
  ASSERT_TRUE(StepUntil([&] { return !d.Search->Running(); }));
  EXPECT_EQ(Model.rowCount(), 30);
  EXPECT_EQ(batches, 3);
  const auto rows = Rows(Model);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
}

TEST_F(SearchResultsModelTest, GroupsTheHitsByDocumentInTheOrderListed) {
  TDocumentUnderSearch& a = Load(Haystack);
  TDocumentUnderSearch& b = Load({"hay", "needle needle"});
  TDocumentUnderSearch& c = Load({"nothing here"});
  Model.Reset(true);
  List(a, QStringLiteral("a.pdf"));
  List(b, QStringLiteral("b.pdf"));
  List(c, QStringLiteral("c.pdf"));
  // The later document first: the order stays the listing's.
  c.Search->Start(c.Document, {QStringLiteral("needle")}, 0);
  b.Search->Start(b.Document, {QStringLiteral("needle")}, 0);
  a.Search->Start(a.Document, {QStringLiteral("needle")}, 3);
  ASSERT_TRUE(WaitUntil([&] { return Done(); }));
  EXPECT_EQ(
      Rows(Model),
      (std::vector<std::pair<int, int>>{
          {-1, -1}, {0, 0}, {2, 0}, {2, 1}, {5, 0}, {7, 0}, {-1, -1}, {1, 0}, {1, 1}, {-1, -1}}));
  EXPECT_EQ(Model.index(0).data().toString(), QStringLiteral("a.pdf"));
  EXPECT_EQ(Model.index(6).data().toString(), QStringLiteral("b.pdf"));
  EXPECT_EQ(Model.index(9).data().toString(), QStringLiteral("c.pdf"));
  EXPECT_EQ(Model.HitCount(), 7);
  EXPECT_EQ(Model.IndexOf(b.Search.get(), 1, 1), Model.index(8));
  EXPECT_FALSE(Model.Choose(Model.index(6)));
  EXPECT_TRUE(Model.Choose(Model.index(7)));
  ASSERT_EQ(Chosen.size(), 1u);
  EXPECT_EQ(std::get<0>(Chosen[0]), b.Search.get());
  // The middle document going away leaves the others' rows where they belong.
  b.Search.reset();
  EXPECT_EQ(Model.rowCount(), 7);
  EXPECT_EQ(Model.index(6).data().toString(), QStringLiteral("c.pdf"));
  EXPECT_EQ(Model.IndexOf(c.Search.get(), 0, 0), QModelIndex());
  EXPECT_TRUE(Model.Choose(Model.index(5)));
  EXPECT_EQ(std::get<0>(Chosen.back()), a.Search.get());
}

// ---------------------------------------------------------------------------
// In the frame.

class SearchResultsFrameTest : public TFrameTest {
 protected:
  void SetUp() override {
    TFrameTest::SetUp();
    // Windows open with the pane closed, whatever earlier tests chose.
    TSidePane::SessionDefault() = {};
  }
  TMDIChild* Open(const QString& Name, const std::vector<std::string>& Texts) {
    form->OpenChildWindow(folder.Write(Name, QByteArray::fromStdString(PagesPdf(Texts))));
    TMDIChild* child = form->ActiveMDIChild();
    Pump(20);
    return child;
  }
  static TFindBar& Bar(TMDIChild* Child) { return *TViewCommands::Of(Child)->FindBar(); }
  static TSidePane& Pane(TMDIChild* Child) { return *TSidePane::Of(Child); }
  static QListView& List(TMDIChild* Child) { return *Pane(Child).ResultsPanel()->List(); }
  static bool Complete(TMDIChild* Child) {
    return Bar(Child).Search().Complete() && !Bar(Child).Results().Running();
  }
};

TEST_F(SearchResultsFrameTest, ASearchShowsItsHitsAndARowChosenTurnsToItsHit) {
  form->resize(900, 800);
  TMDIChild* child = Open(QStringLiteral("a.pdf"),
                          {"hay", "hay needle hay", "hay", "needle and needles", "Needle", "hay"});
  TPdfControl& view = *child->Control();
  TFindBar& bar = Bar(child);
  TSidePane& pane = Pane(child);
  ASSERT_FALSE(pane.IsOpen());
  bar.Open();
  QTest::keyClicks(bar.Edit(), QStringLiteral("needle"));
  // The pane opened on 検索結果, the focus left in the find bar.
  EXPECT_TRUE(pane.IsOpen());
  ASSERT_NE(pane.ResultsPanel(), nullptr);
  EXPECT_EQ(pane.Tabs()->currentWidget(), pane.ResultsPanel());
  EXPECT_EQ(pane.Tabs()->tabText(pane.Tabs()->currentIndex()), QStringLiteral("検索結果"));
  EXPECT_TRUE(bar.Edit()->hasFocus());
  ASSERT_TRUE(WaitUntil([&] { return Complete(child); }));
  QListView& list = List(child);
  EXPECT_EQ(list.model()->rowCount(), 4);
  EXPECT_EQ(pane.ResultsPanel()->Summary()->text(), QStringLiteral("4 件"));

  // Enter on a row, as F3 would have landed there: the page, the hit selected, the count.
  list.setFocus();
  list.setCurrentIndex(list.model()->index(2, 0));
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_EQ(view.PageIndex(), 3);
  EXPECT_EQ(view.SelText(), QStringLiteral("needle"));
  EXPECT_EQ(view.SelStart(), 11);
  EXPECT_EQ(bar.Counter()->text(), QStringLiteral("3 / 4 件"));
  // F3 and Shift+F3 go on from the chosen hit and take the list's current row along.
  bar.FindNext();
  EXPECT_EQ(view.PageIndex(), 4);
  EXPECT_EQ(list.currentIndex().row(), 3);
  bar.FindPrevious();
  bar.FindPrevious();
  EXPECT_EQ(list.currentIndex().row(), 1);
  EXPECT_EQ(view.PageIndex(), 3);
  EXPECT_EQ(view.SelStart(), 0);
  // A click on a row.
  const QRect first = list.visualRect(list.model()->index(0, 0));
  ASSERT_FALSE(first.isEmpty());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(view.PageIndex(), 1);
  EXPECT_EQ(view.SelText(), QStringLiteral("needle"));
  EXPECT_EQ(bar.Counter()->text(), QStringLiteral("1 / 4 件"));

  // Another document in the view: the list holds its hits only.
  static const std::string other = PagesPdf({"needle", "hay", "needle needle"});
  auto document = std::make_unique<TPdfDocument>();
  document->LoadFromActiveBuffer(other.data(), static_cast<int64_t>(other.size()));
  view.OpenWithDocument(std::move(document));
  ASSERT_TRUE(WaitUntil([&] { return Complete(child) && list.model()->rowCount() == 3; }));
  EXPECT_EQ(Rows(bar.Results()), (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {2, 1}}));
  // Closing the bar ends the search and its list, and the pane it opened closes again.
  bar.Close();
  EXPECT_EQ(list.model()->rowCount(), 0);
  EXPECT_FALSE(pane.IsOpen());
  EXPECT_NE(pane.Tab(), sptResults);

  // A pane the reader had open stays open, back on the tab it showed.
  pane.SetOpen(true);
  pane.SetTab(sptPages);
  bar.Open();
  bar.Edit()->setText(QStringLiteral("hay"));
  EXPECT_EQ(pane.Tabs()->currentWidget(), pane.ResultsPanel());
  bar.Close();
  EXPECT_TRUE(pane.IsOpen());
  EXPECT_EQ(pane.Tab(), sptPages);
  EXPECT_EQ(pane.Tabs()->currentIndex(), static_cast<int>(sptPages));

  // The reader's own tab clicks: a new window opens on the last tab before the hits, which
  // have no search there.
  bar.Open();
  bar.Edit()->setText(QStringLiteral("hay"));
  pane.Tabs()->setCurrentIndex(sptMarks);
  pane.Tabs()->setCurrentIndex(sptResults);
  EXPECT_EQ(TSidePane::SessionDefault().Tab, sptMarks);
  bar.Close();
  EXPECT_EQ(pane.Tab(), sptMarks);
}

TEST_F(SearchResultsFrameTest, EveryOpenDocumentGroupedAndAHitOfAnotherActivatesItsWindow) {
  form->resize(900, 800);
  TMDIChild* a = Open(QStringLiteral("a.pdf"), Haystack);
  TMDIChild* b = Open(QStringLiteral("b.pdf"), {"hay", "needle", "hay needle"});
  ASSERT_EQ(form->ActiveMDIChild(), b);
  // a.pdf's own bar is open on a search of its own.
  Bar(a).Open();
  Bar(a).Edit()->setText(QStringLiteral("hay"));
  TFindBar& bar = Bar(b);
  bar.Open();
  bar.AllDocuments()->setChecked(true);
  bar.Edit()->setText(QStringLiteral("needle"));
  ASSERT_TRUE(WaitUntil([&] { return Complete(b) && Bar(a).Search().Complete(); }));
  const TSearchResultsModel& results = bar.Results();
  EXPECT_EQ(Rows(results),
            (std::vector<std::pair<int, int>>{
                {-1, -1}, {0, 0}, {2, 0}, {2, 1}, {5, 0}, {7, 0}, {-1, -1}, {1, 0}, {2, 0}}));
  EXPECT_EQ(results.index(0).data().toString(), QStringLiteral("a.pdf"));
  EXPECT_EQ(results.index(6).data().toString(), QStringLiteral("b.pdf"));
  EXPECT_EQ(results.Summary(), QStringLiteral("7 件"));

  // A hit of a.pdf chosen by keys: its window comes forward on the hit's page.
  QListView& list = List(b);
  list.setFocus();
  list.setCurrentIndex(results.index(3));
  QTest::keyClick(&list, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return form->ActiveMDIChild() == a; }));
  EXPECT_EQ(a->Control()->PageIndex(), 2);
  EXPECT_EQ(a->Control()->SelStart(), 8);
  EXPECT_EQ(a->Control()->SelText(), QStringLiteral("needle"));

  // Unticked: this document alone again, and a.pdf searches for its own text again.
  bar.AllDocuments()->setChecked(false);
  ASSERT_TRUE(WaitUntil([&] { return Complete(b) && Bar(a).Search().Complete(); }));
  EXPECT_EQ(Rows(results), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
  EXPECT_EQ(Bar(a).Search().Total(), 6);
  EXPECT_EQ(Bar(a).Results().HitCount(), 6);
  Bar(a).Close();

  // a.pdf closed while every document is searched, a page at a time: its rows go with it.
  bar.AllDocuments()->setChecked(true);
  Bar(a).Search().SetSliceBudget(std::chrono::microseconds(0));
  bar.Edit()->setText(QStringLiteral("hay"));
  ASSERT_TRUE(Bar(a).Search().Running());
  a->close();
  ASSERT_TRUE(WaitUntil([&] { return form->MDIChildCount() == 1 && Complete(b); }));
  Pump(20);
  EXPECT_EQ(Rows(results), (std::vector<std::pair<int, int>>{{-1, -1}, {0, 0}, {2, 0}}));
  EXPECT_EQ(results.Summary(), QStringLiteral("2 件"));
}

// At the frame's first size, with the side pane open, every part of the find bar is whole and
// every option has its full text as its name.
TEST_F(SearchResultsFrameTest, TheFindBarFitsTheFirstSize) {
  form->resize(636, 576);
  TMDIChild* child = Open(QStringLiteral("a.pdf"), Haystack);
  TFindBar& bar = Bar(child);
  bar.Open();
  bar.Edit()->setText(QStringLiteral("needle"));
  ASSERT_TRUE(Pane(child).IsOpen());
  ASSERT_TRUE(WaitUntil([&] { return Complete(child); }));
  Pump(50);
  const struct {
    QCheckBox* Box;
    const char* Name;
  } options[] = {{bar.MatchCase(), "大文字と小文字を区別"},
                 {bar.WholeWord(), "単語単位"},
                 {bar.MatchWidth(), "全角と半角を区別"},
                 {bar.MatchKana(), "ひらがなとカタカナを区別"},
                 {bar.AllDocuments(), "開いているすべての文書"}};
  for (const auto& o : options) {
    EXPECT_EQ(o.Box->accessibleName(), QString::fromUtf8(o.Name));
    EXPECT_EQ(o.Box->toolTip(), QString::fromUtf8(o.Name));
    EXPECT_EQ(o.Box->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << o.Name;
  }
  for (QWidget* part : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (part->isHidden() || part->objectName().isEmpty()) continue;
    const std::string name = part->objectName().toStdString();
    EXPECT_TRUE(bar.rect().contains(part->geometry())) << name;
    if (auto* box = qobject_cast<QCheckBox*>(part)) {
      EXPECT_GE(box->width(), box->sizeHint().width()) << name;
    } else if (auto* button = qobject_cast<QPushButton*>(part)) {
      // Narrower than the style would like, never narrower than the caption.
      EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
          << name;
    } else {
      EXPECT_GE(part->width(), part->minimumSizeHint().width()) << name;
    }
  }
  EXPECT_GE(bar.Counter()->width(),
            bar.Counter()->fontMetrics().horizontalAdvance(bar.Counter()->text()));

  // From the text box, Tab goes through the options in order and Space ticks one.
  bar.Edit()->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return bar.Edit()->hasFocus(); }));
  for (const auto& o : options) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), o.Box) << o.Name;
  }
  QTest::keyClick(bar.AllDocuments(), Qt::Key_Space);
  EXPECT_TRUE(bar.AllDocuments()->isChecked());
  ASSERT_TRUE(WaitUntil([&] { return Complete(child); }));
  EXPECT_TRUE(bar.Results().Grouped());
}

}  // namespace
