// Search highlighting in TPdfControl.
// Placeholder bodies so the view links; the highlighting work replaces them.
#include "control/pdf_control.h"

namespace corvane {

THighlightTextInfo::THighlightTextInfo(const QString& AText, bool AMatchCase, bool AMatchWholeWord)
    : FText(AText), FMatchCase(AMatchCase), FMatchWholeWord(AMatchWholeWord) {}

bool THighlightTextInfo::IsSame(const QString& AText, bool AMatchCase, bool AMatchWholeWord) const {
  return AMatchCase == FMatchCase && AMatchWholeWord == FMatchWholeWord && AText == FText;
}

void TPdfControl::HightlightText(const QString&, bool, bool) {}
void TPdfControl::AddHightlightText(const QString&, bool, bool) {}
void TPdfControl::ClearHighlightText() {}
void TPdfControl::UpdateHighlightTextRects() {
  FHighlightTextRects.clear();
}

}  // namespace corvane
