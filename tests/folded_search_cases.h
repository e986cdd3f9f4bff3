#pragma once
// Folded search on folding.pdf (see the fixtures' README for its pages): query, flags, page
// and the hits expected there as (first character index, character count). The same table
// runs against the search model and against `corvane-pdf find`.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace foldcases {

struct TFoldFlags {
  bool MatchCase = false;
  bool MatchWidth = false;
  bool MatchKana = false;
  bool WholeWord = false;
};

struct TFoldCase {
  const char* Name;
  const char* Query;  // UTF-8
  TFoldFlags Flags;
  int Page;  // 1-based
  std::vector<std::pair<int, int>> Hits;
};

inline constexpr TFoldFlags kFolded{};
inline constexpr TFoldFlags kWidth{false, true, false, false};
inline constexpr TFoldFlags kKana{false, false, true, false};
inline constexpr TFoldFlags kNoFolding{false, true, true, false};
inline constexpr TFoldFlags kCase{true, false, false, false};
inline constexpr TFoldFlags kCaseWidth{true, true, false, false};
inline constexpr TFoldFlags kWhole{false, false, false, true};

// Page 1: "パッケージの管理" (0), "ﾊﾟｯｹｰｼﾞを入れる" (10), "ぱっけーじ" (23),
// "Ｄｅｂｉａｎ と Debian と DEBIAN" (30), "かがカガｶｶﾞ" (56), "コマンドプロンプトイ" / "ンストールの手順"
// (65, 77), "全角１２３と半角123" (87), "ハハバパ" (100), lines joined by "\r\n".
inline const std::vector<TFoldCase>& Cases() {
  static const std::vector<TFoldCase> cases = {
      {"Katakana", "パッケージ", kFolded, 1, {{0, 5}, {10, 7}, {23, 5}}},
      {"Hiragana", "ぱっけーじ", kFolded, 1, {{0, 5}, {10, 7}, {23, 5}}},
      {"HalfWidthKatakana", "ﾊﾟｯｹｰｼﾞ", kFolded, 1, {{0, 5}, {10, 7}, {23, 5}}},
      {"KanaKept", "ぱっけーじ", kKana, 1, {{23, 5}}},
      {"WidthKept", "ﾊﾟｯｹｰｼﾞ", kWidth, 1, {{10, 7}}},
      {"FoldingOff", "パッケージ", kNoFolding, 1, {{0, 5}}},
      {"FullWidthLatin", "Ｄｅｂｉａｎ", kFolded, 1, {{30, 6}, {39, 6}, {48, 6}}},
      {"AnyCase", "debian", kFolded, 1, {{30, 6}, {39, 6}, {48, 6}}},
      {"CaseKeptWidthFolded", "Debian", kCase, 1, {{30, 6}, {39, 6}}},
      {"CaseAndWidthKept", "Debian", kCaseWidth, 1, {{39, 6}}},
      {"FullWidthAnyCase", "ｄｅｂｉａｎ", kWidth, 1, {{30, 6}}},
      {"UnvoicedIsNotVoiced", "か", kFolded, 1, {{56, 1}, {58, 1}, {60, 1}}},
      {"VoicedIsNotUnvoiced", "が", kFolded, 1, {{57, 1}, {59, 1}, {61, 2}}},
      {"HalfWidthVoiced", "ｶﾞ", kFolded, 1, {{57, 1}, {59, 1}, {61, 2}}},
      {"VoicedKanaKept", "が", kKana, 1, {{57, 1}}},
      {"SemiVoicedApart", "ハ", kFolded, 1, {{100, 1}, {101, 1}}},
      {"JapaneseLineEnd", "ンプトインス", kFolded, 1, {{71, 8}}},
      {"JapaneseLineEndFolded", "んぷといんす", kFolded, 1, {{71, 8}}},
      {"FullWidthDigits", "123", kFolded, 1, {{89, 3}, {95, 3}}},
      {"FullWidthDigitsKept", "123", kWidth, 1, {{95, 3}}},
      // Page 2: "Type the command at the text" / "prompt and press Enter." / "Read the install-"
      // / "ation guide first." / "Fold folding FOLDING unfold".
      {"LatinLineEnd", "text prompt", kFolded, 2, {{24, 12}}},
      {"LatinLineEndNeedsTheSpace", "textprompt", kFolded, 2, {}},
      {"Hyphenated", "installation", kFolded, 2, {{64, 13}}},
      {"HyphenatedWithHyphen", "install-ation", kFolded, 2, {{64, 13}}},
      {"LatinCase", "folding", kFolded, 2, {{97, 7}, {105, 7}}},
      {"LatinCaseKept", "FOLDING", kCase, 2, {{105, 7}}},
      {"WholeWord", "fold", kWhole, 2, {{92, 4}}},
      {"PartWord", "fold", kFolded, 2, {{92, 4}, {97, 4}, {105, 4}, {115, 4}}},
      // Page 3, vertical: "縦書きのパッケージ" at x 500, "ぱっけーじです" at x 460.
      {"Vertical", "パッケージ", kFolded, 3, {{0, 5}, {13, 5}}},
      // Page 4, /Rotate 90: "回転したページのパッケージ".
      {"RotatedPage", "ぱっけーじ", kFolded, 4, {{8, 5}}},
  };
  return cases;
}

inline void PrintTo(const TFoldCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

}  // namespace foldcases
