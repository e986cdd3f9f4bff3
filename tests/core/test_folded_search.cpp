// Folded search: the case table on folding.pdf, text-only cases for what a fixture cannot
// show easily, and the page text cache.
#include "core/folded_search.h"

#include "core/page_text_cache.h"
#include "core_fixture.h"
#include "folded_search_cases.h"

namespace corvane::test {
namespace {

using foldcases::TFoldCase;

std::u16string U16(const char* Utf8) {
  std::u16string out;
  const auto* s = reinterpret_cast<const unsigned char*>(Utf8);
  while (*s) {
    char32_t c;
    int extra;
    if (*s < 0x80) {
      c = *s;
      extra = 0;
    } else if (*s < 0xE0) {
      c = *s & 0x1F;
      extra = 1;
    } else if (*s < 0xF0) {
      c = *s & 0x0F;
      extra = 2;
    } else {
      c = *s & 0x07;
      extra = 3;
    }
    ++s;
    for (int i = 0; i < extra; ++i) c = (c << 6) | (*s++ & 0x3F);
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

TFoldOptions Options(const foldcases::TFoldFlags& F) {
  return {F.MatchCase, F.MatchWidth, F.MatchKana, F.WholeWord};
}

std::vector<std::pair<int, int>> Pairs(const std::vector<TTextHit>& Hits) {
  std::vector<std::pair<int, int>> out;
  for (const TTextHit& h : Hits) out.emplace_back(h.CharIndex, h.Count);
  return out;
}

bool Inside(const TPdfRect& R, double X, double Y) {
  return X >= std::min(R.Left, R.Right) - 0.5 && X <= std::max(R.Left, R.Right) + 0.5 &&
         Y >= std::min(R.Top, R.Bottom) - 0.5 && Y <= std::max(R.Top, R.Bottom) + 0.5;
}

class FoldedSearchCase : public CoreTest, public testing::WithParamInterface<TFoldCase> {};

// The hits of each case, and their marks lie on the hit's characters: every character of a hit
// has its box centre inside a rectangle of the hit, also in vertical text and on a rotated page.
TEST_P(FoldedSearchCase, FindsTheExpectedHitsAndTheirMarksCoverThem) {
  const TFoldCase& c = GetParam();
  TPdfPage& page = Load("folding.pdf").GetPage(c.Page - 1);
  const std::u16string text = page.ReadAllText();
  const TFoldedSearch search(U16(c.Query), Options(c.Flags));
  const std::vector<TTextHit> hits = search.Find(text);
  EXPECT_EQ(Pairs(hits), c.Hits);
  EXPECT_EQ(search.Count(text), static_cast<int>(c.Hits.size()));
  for (const TTextHit& hit : hits) {
    const int n = page.GetTextRectCount(hit.CharIndex, hit.Count);
    ASSERT_GT(n, 0);
    std::vector<TPdfRect> rects;
    for (int i = 0; i < n; ++i) rects.push_back(page.GetTextRect(i));
    for (int i = hit.CharIndex; i < hit.CharIndex + hit.Count; ++i) {
      const char16_t ch = page.ReadChar(i);
      if (ch == u'\r' || ch == u'\n' || ch == u' ') continue;
      const TPdfRect box = page.GetCharBox(i);
      const double x = (box.Left + box.Right) / 2, y = (box.Top + box.Bottom) / 2;
      EXPECT_TRUE(std::any_of(rects.begin(), rects.end(),
                              [&](const TPdfRect& r) { return Inside(r, x, y); }))
          << "character " << i << " at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Folding, FoldedSearchCase, testing::ValuesIn(foldcases::Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TTextCase {
  const char* Name;
  const char* Query;
  const char* Text;
  TFoldOptions Options;
  std::vector<std::pair<int, int>> Hits;
};

void PrintTo(const TTextCase& c, std::ostream* os) {
  *os << c.Name;
}

class FoldedTextCase : public testing::TestWithParam<TTextCase> {};

TEST_P(FoldedTextCase, FindsTheExpectedHits) {
  const TTextCase& c = GetParam();
  EXPECT_EQ(Pairs(TFoldedSearch(U16(c.Query), c.Options).Find(U16(c.Text))), c.Hits);
}

INSTANTIATE_TEST_SUITE_P(
    Text, FoldedTextCase,
    testing::Values(
        // A combining voiced mark joins its kana; the kana alone is another letter.
        TTextCase{"CombiningVoicedMark", "が", "か\u3099き", {}, {{0, 2}}},
        TTextCase{"CombiningMarkNotBare", "か", "か\u3099き", {}, {}},
        TTextCase{"CombiningSemiVoiced", "パ", "ハ\u309Aは\u309A", {}, {{0, 2}, {2, 2}}},
        TTextCase{"HalfWidthVoicedKept", "ｶﾞ", "ｶﾞカ\u3099", {false, true, false, false}, {{0, 2}}},
        TTextCase{"IterationMark", "ヽ", "ゝ", {}, {{0, 1}}},
        TTextCase{"ProlongedSoundMarkStays", "ー", "ーｰ-", {}, {{0, 1}, {1, 1}}},
        // Characters beyond the BMP count once in the page's indices.
        TTextCase{"BeyondTheBmp", "野家", "\U00020BB7野家", {}, {{1, 2}}},
        TTextCase{"IdeographicSpace", "パッケージ 管理", "パッケージ\u3000管理", {}, {{0, 8}}},
        TTextCase{
            "SpaceBetweenKanjiOptional", "パッケージ管理", "パッケージ\u3000管理", {}, {{0, 8}}},
        TTextCase{"LatinNeedsItsSpace", "ab", "a b", {}, {}},
        TTextCase{"SpacesAroundIgnored", "  apple ", "an apple", {}, {{3, 5}}},
        TTextCase{"AllSpaces", "   ", "a   b", {}, {}},
        TTextCase{"HyphenAtLineEnd", "wellknown", "well-\r\nknown", {}, {{0, 12}}},
        TTextCase{"HyphenInLineStays", "wellknown", "well-known", {}, {}},
        TTextCase{"GreekAndCyrillicCase", "αβγ жук", "ΑΒΓ ЖУК", {}, {{0, 7}}},
        TTextCase{"LatinOneCase", "émile", "ÉMILE", {}, {{0, 5}}},
        TTextCase{"FullWidthYen", "¥", "￥", {}, {{0, 1}}},
        TTextCase{"NoOverlap", "aa", "aaaa", {}, {{0, 2}, {2, 2}}},
        TTextCase{
            "WholeWordJapanese", "管理", "パッケージ管理", {false, false, false, true}, {{5, 2}}},
        TTextCase{"WholeWordDigits", "12", "123 12", {false, false, false, true}, {{4, 2}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FoldChar, FoldsEachKindOnlyWhenAsked) {
  const TFoldOptions fold{};
  const TFoldOptions keep{true, true, true, false};
  EXPECT_EQ(TFoldedSearch::FoldChar(U'Ａ', fold), U'a');
  EXPECT_EQ(TFoldedSearch::FoldChar(U'Ａ', keep), U'Ａ');
  EXPECT_EQ(TFoldedSearch::FoldChar(U'ぁ', fold), U'ァ');
  EXPECT_EQ(TFoldedSearch::FoldChar(U'ゖ', fold), U'ヶ');
  EXPECT_EQ(TFoldedSearch::FoldChar(U'ぁ', keep), U'ぁ');
  EXPECT_EQ(TFoldedSearch::FoldChar(U'ｱ', fold), U'ア');
  EXPECT_EQ(TFoldedSearch::FoldChar(U'ｰ', fold), U'ー');
  EXPECT_EQ(TFoldedSearch::FoldChar(U'｡', fold), U'。');
  EXPECT_EQ(TFoldedSearch::FoldChar(U'ｰ', keep), U'ｰ');
}

class PageTextCacheTest : public CoreTest {};

TEST_F(PageTextCacheTest, KeepsTextsWithinItsLimitForOneDocument) {
  TPdfDocument& doc = Load("folding.pdf");
  TPageTextCache cache(100);
  cache.Bind(doc);
  EXPECT_EQ(cache.Find(0), nullptr);
  const std::u16string& first = cache.Store(0, std::u16string(40, u'a'));
  EXPECT_EQ(first.size(), 40u);
  ASSERT_NE(cache.Find(0), nullptr);
  EXPECT_EQ(cache.Bytes(), 80u);
  // Over the limit: handed back, not kept.
  EXPECT_EQ(cache.Store(1, std::u16string(20, u'b')), std::u16string(20, u'b'));
  EXPECT_EQ(cache.Find(1), nullptr);
  EXPECT_EQ(cache.Bytes(), 80u);
  EXPECT_EQ(cache.Store(9, u"x"), u"x");  // no such page
  // The same document keeps them; another one does not.
  cache.Bind(doc);
  EXPECT_NE(cache.Find(0), nullptr);
  TPdfDocument other;
  other.LoadFromFile(FixturePath("folding.pdf"));
  cache.Bind(other);
  EXPECT_EQ(cache.Find(0), nullptr);
  EXPECT_EQ(cache.Bytes(), 0u);
}

TEST_F(PageTextCacheTest, ReadAllTextIsThePagesWholeText) {
  TPdfPage& page = Load("text.pdf").GetPage(0);
  const std::u16string text = page.ReadAllText();
  EXPECT_EQ(text.size(), 519u);
  EXPECT_EQ(text, page.ReadText(0, page.GetCharCount()));
}

}  // namespace
}  // namespace corvane::test
