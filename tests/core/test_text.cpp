// Page text and search over text.pdf (see the fixtures' README for its lines and indices).
#include "core_fixture.h"
#include "pdfium_spy.h"

namespace corvane::test {
namespace {

class TextTest : public CoreTest {
 protected:
  TPdfPage& Page() { return Load("text.pdf").GetPage(0); }

  // Index of the first character of Text on the page.
  int IndexOf(TPdfPage& P, const std::u16string& Text) {
    int index = -1, count = 0;
    EXPECT_TRUE(P.BeginFind(Text, true, false, false));
    EXPECT_TRUE(P.FindNext(index, count));
    P.EndFind();
    return index;
  }
};

TEST_F(TextTest, CharactersAndRuns) {
  TPdfPage& page = Page();
  EXPECT_EQ(page.GetCharCount(), 519);
  EXPECT_EQ(page.ReadChar(0), u'T');
  EXPECT_EQ(page.ReadChar(4), u'q');
  EXPECT_EQ(page.ReadText(0, 44), u"The quick brown fox jumps over the lazy dog.");
  EXPECT_EQ(page.ReadText(44, 2), u"\r\n");
  EXPECT_EQ(page.ReadText(46, 5), u"Apple");
  EXPECT_DOUBLE_EQ(page.GetCharFontSize(0), 16.0);
  EXPECT_DOUBLE_EQ(page.GetCharFontSize(46), 12.0);
}

TEST_F(TextTest, ReadTextDeliversWhatThePageHas) {
  TPdfPage& page = Page();
  // More than remains: only what PDFium delivered.
  EXPECT_EQ(page.ReadText(511, 100), u"the top.");
  EXPECT_EQ(page.ReadText(518, 1), u".");
  EXPECT_EQ(page.ReadText(519, 5), u"");
  EXPECT_EQ(page.ReadText(-1, 5), u"");
  EXPECT_EQ(page.ReadText(0, 0x7FFFFFFF).size(), 519u);

  TPdfiumSpy<&pdfium::FPDFText_GetText> spy;
  EXPECT_EQ(page.ReadText(0, 0), u"");
  EXPECT_EQ(page.ReadText(0, -3), u"");
  EXPECT_EQ(spy.Calls(), 0);
}

TEST_F(TextTest, CharacterBoxesFollowTheGlyphCells) {
  TPdfPage& page = Page();
  // "Courier 0123456789", Courier 10 at (72, 580): character i starts at x = 72 + 6 i.
  const int first = IndexOf(page, u"Courier 0123456789");
  ASSERT_GE(first, 0);
  for (int i = 8; i < 18; ++i) {
    const TPdfRect box = page.GetCharBox(first + i);
    EXPECT_GE(box.Left, 72 + 6 * i - 0.01) << i;
    EXPECT_LE(box.Right, 72 + 6 * (i + 1) + 0.01) << i;
    EXPECT_LT(box.Left, box.Right) << i;
    EXPECT_LT(box.Bottom, box.Top) << i;  // page space: y up
    EXPECT_NEAR(box.Bottom, 580, 1.5) << i;
    EXPECT_LT(box.Top, 590) << i;
  }
  // An index PDFium rejects leaves the box empty.
  EXPECT_EQ(page.GetCharBox(5000), TPdfRect::Empty());
}

TEST_F(TextTest, HitTestingNeedsTolerancesAwayFromText) {
  TPdfPage& page = Page();
  const int first = IndexOf(page, u"Courier 0123456789");
  const TPdfRect box = page.GetCharBox(first + 12);
  const double x = (box.Left + box.Right) / 2, y = (box.Top + box.Bottom) / 2;
  EXPECT_EQ(page.GetCharIndexAt(x, y, 0.5, 0.5), first + 12);

  // Empty page area: nothing close by, but everything within a huge tolerance.
  EXPECT_LT(page.GetCharIndexAt(500, 300, 2, 2), 0);
  EXPECT_GE(page.GetCharIndexAt(500, 300, 65535.0, 65535.0), 0);
  EXPECT_GE(page.GetCharIndexAt(590, 5, 65535.0, 65535.0), 0);
}

TEST_F(TextTest, TextInsideARectangle) {
  TPdfPage& page = Page();
  EXPECT_EQ(page.GetTextAt(TPdfRect::New(70, 590, 200, 577)), u"Courier 0123456789");
  EXPECT_EQ(page.GetTextAt(70, 590, 200, 577), u"Courier 0123456789");

  TPdfiumSpy<&pdfium::FPDFText_GetBoundedText> spy;
  EXPECT_EQ(page.GetTextAt(400, 400, 500, 300), u"");
  EXPECT_EQ(spy.Calls(), 1);  // measured, nothing to read
}

TEST_F(TextTest, RectanglesOfARun) {
  TPdfPage& page = Page();
  ASSERT_EQ(page.GetTextRectCount(0, 44), 1);
  const TPdfRect line = page.GetTextRect(0);
  EXPECT_NEAR(line.Left, 72, 2);
  EXPECT_GT(line.Top, line.Bottom);
  EXPECT_TRUE(line.PtIn({100, 805}));

  // Three characters of the first line and two of the second: one rectangle each.
  ASSERT_EQ(page.GetTextRectCount(41, 10), 2);
  const TPdfRect second = page.GetTextRect(1);
  EXPECT_NEAR(second.Left, 72, 2);
  EXPECT_TRUE(second.PtIn({80, 773}));
  EXPECT_EQ(page.GetTextRect(7), TPdfRect::Empty());
}

struct TSearchCase {
  const char* Name;
  bool MatchCase, WholeWord;
  std::vector<int> Matches;
};

class SearchTest : public TextTest, public ::testing::WithParamInterface<TSearchCase> {};

TEST_P(SearchTest, ForwardAndBackward) {
  TPdfPage& page = Page();
  const TSearchCase& c = GetParam();
  int index = 0, count = 0;

  ASSERT_TRUE(page.BeginFind(u"apple", c.MatchCase, c.WholeWord, false));
  std::vector<int> forward;
  while (page.FindNext(index, count)) {
    EXPECT_EQ(count, 5);
    forward.push_back(index);
  }
  EXPECT_EQ(forward, c.Matches);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(count, 0);

  ASSERT_TRUE(page.BeginFind(u"apple", c.MatchCase, c.WholeWord, true));
  std::vector<int> backward;
  while (page.FindPrev(index, count)) backward.push_back(index);
  EXPECT_EQ(backward, std::vector<int>(c.Matches.rbegin(), c.Matches.rend()));
  page.EndFind();
}

const TSearchCase kSearches[] = {
    {"NoFlags", false, false, {46, 52, 58, 68}},
    {"MatchCase", true, false, {52, 68}},
    {"WholeWord", false, true, {46, 52, 58}},
    {"Both", true, true, {52}},
};

INSTANTIATE_TEST_SUITE_P(Text, SearchTest, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TextTest, SearchGoesBackAndForth) {
  TPdfPage& page = Page();
  int index = 0, count = 0;
  ASSERT_TRUE(page.BeginFind(u"apple", false, false, false));
  ASSERT_TRUE(page.FindNext(index, count));
  ASSERT_TRUE(page.FindNext(index, count));
  EXPECT_EQ(index, 52);
  ASSERT_TRUE(page.FindPrev(index, count));
  EXPECT_EQ(index, 46);
  // A match is a run: its rectangles cover it.
  ASSERT_EQ(page.GetTextRectCount(index, count), 1);
  EXPECT_TRUE(page.GetTextRect(0).PtIn({75, 773}));
}

TEST_F(TextTest, ASecondBeginFindEndsTheFirst) {
  TPdfPage& page = Page();
  int index = 0, count = 0;
  ASSERT_TRUE(page.BeginFind(u"apple", false, false, false));
  ASSERT_TRUE(page.FindNext(index, count));
  EXPECT_EQ(index, 46);

  TPdfiumSpy<&pdfium::FPDFText_FindClose> closes;
  ASSERT_TRUE(page.BeginFind(u"quick", false, false, false));
  EXPECT_EQ(closes.Calls(), 1);
  ASSERT_TRUE(page.FindNext(index, count));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(count, 5);
  EXPECT_FALSE(page.FindNext(index, count));
}

TEST_F(TextTest, NoSearchNoMatch) {
  TPdfPage& page = Page();
  int index = -1, count = -1;
  EXPECT_FALSE(page.FindNext(index, count));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(page.BeginFind(u"apple", false, false, false));
  page.EndFind();
  index = count = -1;
  EXPECT_FALSE(page.FindPrev(index, count));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(page.BeginFind(u"not on this page", false, false, false) &&
               page.FindNext(index, count));
}

TEST_F(TextTest, AnEmptySearchTextFindsNothing) {
  TPdfPage& page = Page();
  // PDFium would search for "" in both, without end.
  for (const std::u16string& text : {std::u16string(), std::u16string(u"\0apple", 6)}) {
    int index = -1, count = -1;
    EXPECT_FALSE(page.BeginFind(text, false, false, false));
    EXPECT_FALSE(page.FindNext(index, count));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(count, 0);
  }
  // A NUL later ends the text there.
  int index = 0, count = 0;
  ASSERT_TRUE(page.BeginFind(std::u16string(u"apple\0pie", 9), true, false, false));
  ASSERT_TRUE(page.FindNext(index, count));
  EXPECT_EQ(index, 52);
  EXPECT_EQ(count, 5);
}

// A text page that cannot be loaded: every reader gives its fallback.
class TNoTextPage {
 public:
  TNoTextPage() : FSaved(pdfium::FPDFText_LoadPage) {
    pdfium::FPDFText_LoadPage = [](FPDF_PAGE) { return FPDF_TEXTPAGE{}; };
  }
  ~TNoTextPage() { pdfium::FPDFText_LoadPage = FSaved; }

 private:
  decltype(pdfium::FPDFText_LoadPage) FSaved;
};

TEST_F(TextTest, WithoutATextPageEveryReaderFallsBack) {
  TPdfPage& page = Page();
  TNoTextPage noText;
  int index = -1, count = -1;
  EXPECT_EQ(page.TextHandle(), nullptr);
  EXPECT_EQ(page.GetCharCount(), 0);
  EXPECT_EQ(page.ReadChar(0), u'\0');
  EXPECT_EQ(page.GetCharFontSize(0), 0.0);
  EXPECT_EQ(page.GetCharBox(0), TPdfRect::Empty());
  EXPECT_EQ(page.GetCharIndexAt(500, 300, 1, 1), 0);  // not negative
  EXPECT_EQ(page.ReadText(0, 10), u"");
  EXPECT_EQ(page.GetTextAt(0, 842, 595, 0), u"");
  EXPECT_EQ(page.GetTextRectCount(0, 10), 0);
  EXPECT_EQ(page.GetTextRect(0), TPdfRect::Empty());
  EXPECT_FALSE(page.BeginFind(u"apple", false, false, false));
  EXPECT_FALSE(page.FindNext(index, count));
  EXPECT_EQ(index, 0);
}

TEST_F(TextTest, AFailedBeginFindLeavesNoSearch) {
  TPdfPage& page = Page();
  int index = 0, count = 0;
  ASSERT_TRUE(page.BeginFind(u"apple", false, false, false));
  page.Close();  // text page and search go with the page
  {
    TNoTextPage noText;
    EXPECT_FALSE(page.BeginFind(u"apple", false, false, false));
  }
  EXPECT_FALSE(page.FindNext(index, count));
  EXPECT_TRUE(page.IsLoaded());  // BeginFind reopened the page
}

}  // namespace
}  // namespace corvane::test
