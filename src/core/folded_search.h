#pragma once
// TFoldedSearch: finds a query in a page's text the way a Japanese reader types it. Unless
// asked not to, it ignores character width (full-width and half-width letters, digits,
// punctuation and katakana), hiragana against katakana, and letter case; voiced marks always
// count. Like PDFium's own search it finds a phrase that a line end breaks, and a word that a
// hyphen at a line end breaks, and reports every hit as a run of page character indices.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct TFoldOptions {
  bool MatchCase = false;
  bool MatchWidth = false;  // full-width and half-width forms differ
  bool MatchKana = false;   // hiragana and katakana differ
  bool MatchWholeWord = false;
};

// A hit: its first page character and how many characters it spans (line ends included).
struct TTextHit {
  int CharIndex = 0;
  int Count = 0;
  bool operator==(const TTextHit&) const = default;
};

class TFoldedSearch {
 public:
  TFoldedSearch(std::u16string_view Query, const TFoldOptions& Options);

  // Nothing to look for (an empty or all-space query).
  bool Empty() const { return FQuery.empty(); }
  // The hits in PageText, first to last, none overlapping. PageText is the page's text as
  // PDFium gives it: one character per character index, those beyond the BMP as surrogate
  // pairs.
  std::vector<TTextHit> Find(std::u16string_view PageText) const;
  // Only the number of hits.
  int Count(std::u16string_view PageText) const;

  // The folded form of one code point (without joining voiced marks), for tests.
  static char32_t FoldChar(char32_t C, const TFoldOptions& Options);

 private:
  struct TUnit {
    char32_t Char;
    int First;  // page character indices the unit came from
    int Last;
  };
  static std::vector<TUnit> Fold(std::u16string_view Text, const TFoldOptions& Options);
  // The end of a match of FQuery at units [Start, ...), or 0 when none.
  size_t MatchAt(const std::vector<TUnit>& Page, size_t Start) const;
  template <class TOnHit>
  void Scan(std::u16string_view PageText, TOnHit&& OnHit) const;

  TFoldOptions FOptions;
  std::u32string FQuery;
};

}  // namespace corvane
