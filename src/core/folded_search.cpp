#include "core/folded_search.h"

namespace corvane {

namespace {

// Folded units that are not characters: a run of white space (line ends included), and a
// hyphen that ends a line inside a word, with the line end after it.
constexpr char32_t kGap = U' ';
constexpr char32_t kHyphenBreak = 0x110001;

bool IsSpace(char32_t C) {
  return C == U' ' || C == U'\t' || C == U'\r' || C == U'\n' || C == 0xA0 || C == 0x3000 ||
         (C >= 0x2000 && C <= 0x200B) || C == 0x202F || C == 0x205F || C == 0xFEFF;
}

bool IsHyphen(char32_t C) {
  return C == U'-' || C == 0xAD || C == 0x2010 || C == 0x2011;
}

// PDFium's text gives a hyphen that ends a line inside a word as this one character, the line
// end dropped.
constexpr char32_t kPdfiumLineEndHyphen = 0xFFFE;

// Letters and digits of scripts that put spaces between words.
bool IsWordChar(char32_t C) {
  if ((C >= U'0' && C <= U'9') || (C >= U'A' && C <= U'Z') || (C >= U'a' && C <= U'z'))
    return true;
  if (C >= 0xC0 && C <= 0x24F) return C != 0xD7 && C != 0xF7;
  if (C >= 0x370 && C <= 0x52F) return true;
  return (C >= 0xFF10 && C <= 0xFF19) || (C >= 0xFF21 && C <= 0xFF3A) ||
         (C >= 0xFF41 && C <= 0xFF5A);
}

// Scripts written without spaces between words: there PDFium's search, and so this one,
// lets any white space (a line end) lie between two characters of the query.
bool IsUnspaced(char32_t C) {
  return (C >= 0x2E80 && C < 0xA000) || (C >= 0xF900 && C < 0xFB00) ||
         (C >= 0xFE30 && C < 0xFE50) || (C >= 0xFF00 && C < 0xFFF0) ||
         (C >= 0x20000 && C < 0x110000);
}

constexpr char16_t kHalfWidthKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x3099, 0x309A};  // U+FF61..U+FF9F
static_assert(sizeof(kHalfWidthKana) / sizeof(char16_t) == 0xFF9F - 0xFF61 + 1);

char32_t FoldWidth(char32_t C) {
  if (C >= 0xFF01 && C <= 0xFF5E) return C - 0xFEE0;
  if (C >= 0xFF61 && C <= 0xFF9F) return kHalfWidthKana[C - 0xFF61];
  switch (C) {
    case 0xFF5F: return 0x2985;
    case 0xFF60: return 0x2986;
    case 0xFFE0: return 0xA2;
    case 0xFFE1: return 0xA3;
    case 0xFFE2: return 0xAC;
    case 0xFFE3: return 0xAF;
    case 0xFFE4: return 0xA6;
    case 0xFFE5: return 0xA5;
    case 0xFFE6: return 0x20A9;
    case 0xFFE8: return 0x2502;
    case 0xFFE9: return 0x2190;
    case 0xFFEA: return 0x2191;
    case 0xFFEB: return 0x2192;
    case 0xFFEC: return 0x2193;
    case 0xFFED: return 0x25A0;
    case 0xFFEE: return 0x25CB;
    default: return C;
  }
}

char32_t FoldKana(char32_t C) {
  // The prolonged sound mark U+30FC is shared by both and stays.
  if ((C >= 0x3041 && C <= 0x3096) || C == 0x309D || C == 0x309E) return C + 0x60;
  return C;
}

char32_t FoldCase(char32_t C) {
  if (C < 0x80) return C >= U'A' && C <= U'Z' ? C + 32 : C;
  if (C >= 0xC0 && C <= 0xDE) return C == 0xD7 ? C : C + 32;
  if (C >= 0x100 && C <= 0x17F) {
    if (C == 0x130 || C == 0x131 || C == 0x138 || C == 0x149 || C == 0x17F) return C;
    if (C == 0x178) return 0xFF;
    const bool oddUpper = (C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E);
    return (C % 2 == 1) == oddUpper ? C + 1 : C;
  }
  if (C >= 0x391 && C <= 0x3A9 && C != 0x3A2) return C + 32;
  if (C >= 0x410 && C <= 0x42F) return C + 32;
  if (C >= 0x400 && C <= 0x40F) return C + 80;
  if (C >= 0xFF21 && C <= 0xFF3A) return C + 32;
  return C;
}

// The kana that a following voiced (U+3099) or semi-voiced (U+309A) mark joins with, and the
// result; 0 when it does not join.
char32_t JoinMark(char32_t Base, char32_t Mark) {
  const bool hiragana = Base >= 0x3041 && Base <= 0x309F;
  const char32_t k = hiragana ? Base + 0x60 : Base;  // as katakana
  const char32_t back = hiragana ? 0x60 : 0;
  if (Mark == 0x309A) {
    if (k == 0x30CF || k == 0x30D2 || k == 0x30D5 || k == 0x30D8 || k == 0x30DB)
      return k + 2 - back;
    return 0;
  }
  if ((k >= 0x30AB && k <= 0x30C1 && k % 2 == 1) || k == 0x30C4 || k == 0x30C6 ||
      k == 0x30C8 || k == 0x30CF || k == 0x30D2 || k == 0x30D5 || k == 0x30D8 || k == 0x30DB ||
      k == 0x30FD)
    return k + 1 - back;
  if (k == 0x30A6) return hiragana ? 0x3094 : 0x30F4;
  if (!hiragana && k >= 0x30EF && k <= 0x30F2) return k + 8;
  return 0;
}

}  // namespace

char32_t TFoldedSearch::FoldChar(char32_t C, const TFoldOptions& Options) {
  if (!Options.MatchWidth) C = FoldWidth(C);
  if (!Options.MatchKana) C = FoldKana(C);
  if (!Options.MatchCase) C = FoldCase(C);
  return C;
}

std::vector<TFoldedSearch::TUnit> TFoldedSearch::Fold(std::u16string_view Text,
                                                      const TFoldOptions& Options) {
  std::vector<TUnit> units;
  units.reserve(Text.size());
  // The mark joins before kana folding, so joining sees the page's own kana.
  TFoldOptions noKana = Options;
  noKana.MatchKana = true;
  char32_t lastRaw = 0;  // the last unit before kana folding
  int index = 0;
  for (size_t i = 0; i < Text.size(); ++i, ++index) {
    char32_t c = Text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
        Text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
      ++i;
    }
    // Most text is plain ASCII: only case and the hyphen to look at.
    if (c > U' ' && c < 0x7F && c != U'-') {
      if (!Options.MatchCase && c >= U'A' && c <= U'Z') c += 32;
      lastRaw = c;
      units.push_back({c, index, index});
      continue;
    }
    if (IsSpace(c)) {
      const bool lineEnd = c == U'\r' || c == U'\n';
      if (!units.empty() && (units.back().Char == kGap || units.back().Char == kHyphenBreak)) {
        units.back().Last = index;
      } else {
        units.push_back({kGap, index, index});
      }
      // A hyphen between a letter and a line end breaks a word in two.
      const size_t n = units.size();
      if (lineEnd && n >= 3 && units[n - 1].Char == kGap && units[n - 2].Char == U'-' &&
          units[n - 2].First == units[n - 2].Last && IsWordChar(units[n - 3].Char)) {
        units[n - 2] = {kHyphenBreak, units[n - 2].First, index};
        units.pop_back();
      }
      lastRaw = 0;
      continue;
    }
    if (c == kPdfiumLineEndHyphen) {
      units.push_back({kHyphenBreak, index, index});
      lastRaw = 0;
      continue;
    }
    c = FoldChar(c, noKana);
    if (IsHyphen(c)) c = U'-';
    if ((c == 0x3099 || c == 0x309A) && lastRaw != 0) {
      if (const char32_t joined = JoinMark(lastRaw, c)) {
        lastRaw = joined;
        units.back().Char = Options.MatchKana ? joined : FoldKana(joined);
        units.back().Last = index;
        continue;
      }
    }
    lastRaw = c;
    units.push_back({Options.MatchKana ? c : FoldKana(c), index, index});
  }
  return units;
}

TFoldedSearch::TFoldedSearch(std::u16string_view Query, const TFoldOptions& Options)
    : FOptions(Options) {
  for (const TUnit& unit : Fold(Query, Options))
    FQuery.push_back(unit.Char == kHyphenBreak ? U'-' : unit.Char);
  // Spaces around the query mean nothing.
  while (!FQuery.empty() && FQuery.back() == kGap) FQuery.pop_back();
  const size_t lead = FQuery.find_first_not_of(kGap);
  FQuery.erase(0, lead == std::u32string::npos ? FQuery.size() : lead);
}

size_t TFoldedSearch::MatchAt(const std::vector<TUnit>& Page, size_t Start) const {
  const size_t n = Page.size();
  size_t i = Start;
  for (size_t j = 0; j < FQuery.size(); ++j) {
    const char32_t q = FQuery[j];
    if (q == kGap) {
      if (i < n && Page[i].Char == kGap) {
        ++i;
        continue;
      }
      // A space typed between Japanese characters need not be on the page.
      if (IsUnspaced(FQuery[j - 1]) || IsUnspaced(FQuery[j + 1])) continue;
      return 0;
    }
    if (j > 0 && i < n && FQuery[j - 1] != kGap) {
      const char32_t p = Page[i].Char;
      if ((p == kHyphenBreak && q != U'-') ||
          (p == kGap && (IsUnspaced(FQuery[j - 1]) || IsUnspaced(q))))
        ++i;
    }
    if (i >= n) return 0;
    const char32_t p = Page[i].Char;
    if (p != q && !(p == kHyphenBreak && q == U'-')) return 0;
    ++i;
  }
  return i;
}

template <class TOnHit>
void TFoldedSearch::Scan(std::u16string_view PageText, TOnHit&& OnHit) const {
  if (FQuery.empty()) return;
  const std::vector<TUnit> page = Fold(PageText, FOptions);
  const char32_t first = FQuery.front();
  const size_t n = page.size();
  size_t s = 0;
  while (s < n) {
    const char32_t p = page[s].Char;
    if (p != first && !(p == kHyphenBreak && first == U'-')) {
      ++s;
      continue;
    }
    const size_t e = MatchAt(page, s);
    bool hit = e > 0;
    if (hit && FOptions.MatchWholeWord) {
      // Whole words: no letter or digit of a spaced script runs on from either end.
      const bool left = s > 0 && IsWordChar(page[s - 1].Char) && IsWordChar(page[s].Char);
      const bool right = e < n && IsWordChar(page[e].Char) && IsWordChar(page[e - 1].Char);
      hit = !left && !right;
    }
    if (!hit) {
      ++s;
      continue;
    }
    OnHit(TTextHit{page[s].First, page[e - 1].Last - page[s].First + 1});
    s = e;
  }
}

std::vector<TTextHit> TFoldedSearch::Find(std::u16string_view PageText) const {
  std::vector<TTextHit> hits;
  Scan(PageText, [&hits](const TTextHit& Hit) { hits.push_back(Hit); });
  return hits;
}

int TFoldedSearch::Count(std::u16string_view PageText) const {
  int count = 0;
  Scan(PageText, [&count](const TTextHit&) { ++count; });
  return count;
}

}  // namespace corvane
