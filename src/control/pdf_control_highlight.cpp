// Search highlighting in TPdfControl: the texts to mark and their hits on the current page.
#include "control/pdf_control.h"

namespace corvane {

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

void TPdfControl::UpdateHighlightTextRects() {
  const TPdfRectArray oldRects = std::move(FHighlightTextRects);
  FHighlightTextRects.clear();
  TPdfPage* page = FHighlightTexts && !FHighlightTexts->empty() ? GetCurrentPage() : nullptr;
  if (page) {
    size_t count = 0;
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
      while (page->FindNext(charIndex, length)) {
        const int n = page->GetTextRectCount(charIndex, length);
        if (n <= 0) continue;
        // Grows to twice the need, so that many hits do not reallocate one by one.
        if (count + n > FHighlightTextRects.size()) FHighlightTextRects.resize(2 * (count + n));
        for (int i = 0; i < n; ++i) FHighlightTextRects[count + i] = page->GetTextRect(i);
        count += n;
      }
    }
    if (FHighlightTextRects.size() != count) {
      FHighlightTextRects.resize(count);
      FHighlightTextRects.shrink_to_fit();
    }
  }
  InvalidatePdfRectDiffs(oldRects, FHighlightTextRects);
}

}  // namespace corvane
