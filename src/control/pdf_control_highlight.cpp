// Search highlighting in TPdfControl: the texts or hits to mark on the current page.
#include "control/pdf_control.h"

#include <utility>

namespace corvane {

namespace {

// The text rectangles of every run of characters that ForEachRun hands to its callback as
// (first character index, count).
template <class TForEachRun>
TPdfRectArray CollectTextRects(TPdfPage& Page, TForEachRun&& ForEachRun) {
  TPdfRectArray rects;
  size_t count = 0;
  ForEachRun([&](int CharIndex, int Count) {
    const int n = Page.GetTextRectCount(CharIndex, Count);
    if (n <= 0) return;
    // Grows to twice the need, so that many hits do not reallocate one by one.
    if (count + n > rects.size()) rects.resize(2 * (count + n));
    for (int i = 0; i < n; ++i) rects[count + i] = Page.GetTextRect(i);
    count += n;
  });
  if (rects.size() != count) {
    rects.resize(count);
    rects.shrink_to_fit();
  }
  return rects;
}

}  // namespace

THighlightTextInfo::THighlightTextInfo(const QString& AText, bool AMatchCase, bool AMatchWholeWord)
    : FText(AText), FMatchCase(AMatchCase), FMatchWholeWord(AMatchWholeWord) {}

bool THighlightTextInfo::IsSame(const QString& AText, bool AMatchCase, bool AMatchWholeWord) const {
  return AMatchCase == FMatchCase && AMatchWholeWord == FMatchWholeWord && AText == FText;
}

void TPdfControl::HightlightText(const QString& SearchText, bool MatchCase, bool MatchWholeWord) {
  // The marks on the screen stay until the next recomputation, also when the text is empty.
  if (FHighlightTexts) FHighlightTexts->clear();
  AddHightlightText(SearchText, MatchCase, MatchWholeWord);
}

void TPdfControl::AddHightlightText(const QString& SearchText, bool MatchCase,
                                    bool MatchWholeWord) {
  if (SearchText.isEmpty()) return;
  if (FHighlightTexts) {
    for (const THighlightTextInfo& info : *FHighlightTexts) {
      if (info.IsSame(SearchText, MatchCase, MatchWholeWord)) return;
    }
  } else {
    FHighlightTexts.emplace();
  }
  FHighlightTexts->emplace_back(SearchText, MatchCase, MatchWholeWord);
  UpdateHighlightTextRects();
}

void TPdfControl::ClearHighlightText() {
  FHighlightTexts.reset();
  InvalidatePdfRectDiffs(FHighlightTextRects, {});
  FHighlightTextRects.clear();
}

void TPdfControl::HighlightTextHits(const std::vector<TTextHit>& Hits) {
  FHighlightTexts.reset();
  TPdfRectArray rects;
  if (TPdfPage* page = GetCurrentPage()) {
    rects = CollectTextRects(*page, [&Hits](const auto& Add) {
      for (const TTextHit& hit : Hits) Add(hit.CharIndex, hit.Count);
    });
  }
  ReplaceHighlightTextRects(std::move(rects));
}

void TPdfControl::UpdateHighlightTextRects() {
  TPdfRectArray rects;
  TPdfPage* page = FHighlightTexts && !FHighlightTexts->empty() ? GetCurrentPage() : nullptr;
  if (page) {
    rects = CollectTextRects(*page, [this, page](const auto& Add) {
      for (const THighlightTextInfo& info : *FHighlightTexts) {
        if (info.Text().isEmpty()) continue;
        if (!page->BeginFind(info.Text().toStdU16String(), info.MatchCase(), info.MatchWholeWord(),
                             false))
          continue;
        struct TFindScope {
          TPdfPage& Page;
          ~TFindScope() { Page.EndFind(); }
        } findScope{*page};
        int charIndex = 0;
        int length = 0;
        while (page->FindNext(charIndex, length)) Add(charIndex, length);
      }
    });
  }
  ReplaceHighlightTextRects(std::move(rects));
}

void TPdfControl::ReplaceHighlightTextRects(TPdfRectArray Rects) {
  const TPdfRectArray oldRects = std::exchange(FHighlightTextRects, std::move(Rects));
  InvalidatePdfRectDiffs(oldRects, FHighlightTextRects);
}

}  // namespace corvane
