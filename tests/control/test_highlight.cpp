// Search highlighting, checked on the painted pixels: which hits are marked, after page
// changes, with empty texts, with the same text under different case rules, and hits handed
// over by a search of the caller's own.
#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <algorithm>

#include "control_fixture.h"
#include "core/folded_search.h"
#include "core/page.h"

namespace corvane::test {
namespace {

// text.pdf: "apple" in any case at 46 ("Apple"), 52 ("apple"), 58 ("APPLE") and 68 (inside
// "pineapple"), five characters each.
constexpr int kApple[] = {46, 52, 58, 68};

class HighlightTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    Show(800, 1132);
  }
  // How many times a character's box is covered by orange: 0, 1 or 2, by the blue channel
  // of a pixel that is white on the page itself.
  int Layers(const QImage& Image, int CharIndex) {
    const QColor c = BackgroundColour(Image, CharIndex);
    EXPECT_GT(c.red(), 240);
    if (c.blue() > 230) return 0;
    if (c.blue() > 130) return 1;  // about 153 after one layer at alpha 127
    return 2;                      // about 102 after two
  }
  // The painted colour of a pixel inside the character's text rectangle where the page
  // picture (the cached rendering, without overlays) is white.
  QColor BackgroundColour(const QImage& Image, int CharIndex) {
    TPdfPage& page = *Control->CurrentPage();
    EXPECT_EQ(page.GetTextRectCount(CharIndex, 1), 1);
    TRect r = Control->PageToDevice(page.GetTextRect(0));
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    const QImage& plain = Control->PageBitmap();
    const TRect origin = PageRect();
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if ((plain.pixel(x - origin.Left, y - origin.Top) & 0xFFFFFF) == 0xFFFFFF)
          return Image.pixelColor(x, y);
    ADD_FAILURE() << "no background pixel in the box of character " << CharIndex;
    return {};
  }
  QImage Painted() {
    QApplication::processEvents();
    return Grab();
  }
  std::vector<int> AppleLayers() {
    const QImage image = Painted();
    std::vector<int> result;
    for (int i : kApple) result.push_back(Layers(image, i));
    return result;
  }
  // The device area of the text rectangles of Hits on the current page.
  QRegion HitArea(const std::vector<TTextHit>& Hits) {
    TPdfPage& page = *Control->CurrentPage();
    QRegion area;
    for (const TTextHit& hit : Hits) {
      const int n = page.GetTextRectCount(hit.CharIndex, hit.Count);
      for (int i = 0; i < n; ++i) {
        const TRect r = Control->PageToDevice(page.GetTextRect(i));
        area += QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                      QPoint(std::max(r.Left, r.Right) - 1, std::max(r.Top, r.Bottom) - 1));
      }
    }
    return area;
  }
};

TEST_F(HighlightTest, HitsAreMarkedByTheirCaseAndWordRules) {
  Load("text.pdf");
  struct {
    bool MatchCase, WholeWord;
    std::vector<int> Expected;
  } const cases[] = {
      {false, false, {1, 1, 1, 1}},
      {true, false, {0, 1, 0, 1}},
      {false, true, {1, 1, 1, 0}},
      {true, true, {0, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.MatchCase << c.WholeWord);
    Control->HightlightText("apple", c.MatchCase, c.WholeWord);
    EXPECT_EQ(AppleLayers(), c.Expected);
  }
  Control->ClearHighlightText();
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(HighlightTest, TheSameTextWithAnotherCaseRuleIsASecondEntry) {
  Load("text.pdf");
  Control->AddHightlightText("apple", true, false);
  Control->AddHightlightText("apple", true, false);  // the same: one entry
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 1, 0, 1}));
  Control->AddHightlightText("apple", false, false);
  EXPECT_EQ(AppleLayers(), (std::vector<int>{1, 2, 1, 2}));
  // A text that differs in case only is a different text, whatever the rule.
  Control->AddHightlightText("APPLE", false, false);
  EXPECT_EQ(AppleLayers(), (std::vector<int>{2, 2, 2, 2}));
  // One text again.
  Control->HightlightText("APPLE", true, false);
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(HighlightTest, EmptyTexts) {
  Load("text.pdf");
  Control->AddHightlightText("", false, false);
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 0, 0, 0}));
  Control->HightlightText("apple", true, false);
  // The empty text empties the list, but what is marked stays until the page changes.
  Control->HightlightText("", false, false);
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 1, 0, 1}));
  LoadBytes(MakeBlankPdf(595, 842));
  Load("text.pdf");
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(HighlightTest, ATextStartingWithNulMarksNothingAndReturns) {
  Load("text.pdf");
  Control->HightlightText(QString(QChar(0)) + "apple", false, false);
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 0, 0, 0}));
  Control->AddHightlightText("apple", true, false);
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(HighlightTest, MarksFollowPageChangesAndLoads) {
  Load("multipage.pdf");
  Control->HightlightText("Page", true, true);
  auto marked = [this] {
    // "Page" opens the first line of every page.
    const QImage image = Painted();
    return Layers(image, 0);
  };
  EXPECT_EQ(marked(), 1);
  Control->SetPageIndex(2);
  EXPECT_EQ(marked(), 1);
  // A page without the text has no marks, and the next one has them again.
  Control->HightlightText("landscape", false, false);
  EXPECT_EQ(marked(), 0);
  Control->SetPageIndex(1);
  EXPECT_EQ(marked(), 0);
  Control->HightlightText("Page", true, true);
  EXPECT_EQ(marked(), 1);
  // Texts survive closing and loading.
  Control->Close();
  Load("multipage.pdf");
  EXPECT_EQ(marked(), 1);
  Control->ClearHighlightText();
  EXPECT_EQ(marked(), 0);
  Control->SetPageIndex(3);
  EXPECT_EQ(marked(), 0);
}

TEST_F(HighlightTest, HighlightsAndTheSelectionShowTogether) {
  Load("text.pdf");
  Control->HightlightText("apple", true, true);
  Control->SelectText(52, 5);
  const QColor c = BackgroundColour(Painted(), 52);
  // Orange over blue: less red than orange alone (254), less blue than blue alone (254).
  EXPECT_LT(c.red(), 230);
  EXPECT_LT(c.blue(), 200);
}

TEST_F(HighlightTest, GivenHitsAreMarkedInPlaceOfTheTexts) {
  Load("text.pdf");
  Control->HightlightText("apple", false, false);
  struct {
    std::vector<TTextHit> Hits;
    std::vector<int> Expected;
  } const cases[] = {
      {{{52, 5}, {68, 5}}, {0, 1, 0, 1}},
      {{{46, 1}, {58, 5}, {58, 5}}, {1, 0, 2, 0}},  // a hit given twice is marked twice
      {{}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Expected));
    Control->HighlightTextHits(c.Hits);
    EXPECT_EQ(AppleLayers(), c.Expected);
  }
  // The texts are gone with the first hits: a page change brings back none of them.
  Control->HighlightTextHits({{52, 5}});
  LoadBytes(MakeBlankPdf(595, 842));
  Load("text.pdf");
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 0, 0, 0}));
  Control->HighlightTextHits({{52, 5}});
  Control->ClearHighlightText();
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 0, 0, 0}));
  // Texts listed afterwards take the hits' place.
  Control->HighlightTextHits({{52, 5}});
  Control->HightlightText("APPLE", true, false);
  EXPECT_EQ(AppleLayers(), (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(HighlightTest, GivenHitsLeaveWithThePage) {
  Load("multipage.pdf");
  Control->HighlightTextHits({{0, 4}});  // "Page"
  EXPECT_EQ(Layers(Painted(), 0), 1);
  Control->SetPageIndex(2);
  EXPECT_EQ(Layers(Painted(), 0), 0);
}

TEST_F(HighlightTest, GivenHitsRepaintOnlyWhatChanged) {
  Load("text.pdf");
  Painted();
  struct TPaintSpy : QObject {
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* Event) override {
      if (Event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(Event)->region();
      return false;
    }
  };
  struct {
    std::vector<TTextHit> Hits;
    std::vector<TTextHit> Changed;
  } const cases[] = {
      {{{52, 5}, {68, 5}}, {{52, 5}, {68, 5}}},
      {{{52, 5}}, {{68, 5}}},
      {{{52, 5}}, {}},
      {{{46, 5}}, {{46, 5}, {52, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Changed.size()));
    TPaintSpy spy;
    Control->viewport()->installEventFilter(&spy);
    Control->HighlightTextHits(c.Hits);
    QApplication::processEvents();
    Control->viewport()->removeEventFilter(&spy);
    EXPECT_EQ(spy.Painted, HitArea(c.Changed));
  }
}

}  // namespace
}  // namespace corvane::test
