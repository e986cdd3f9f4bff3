#include "shell/reading/search_marks.h"

#include <QPainter>
#include <algorithm>

#include "control/pdf_control.h"
#include "core/page.h"
#include "shell/reading/document_search.h"

using corvane::TPdfControl;

namespace {

// The look of the view's own search highlighting.
constexpr corvane::TColor kMarkColor = 0x00328EFE;
constexpr int kMarkAlpha = 127;

}  // namespace

TSearchMarks::TSearchMarks(TPdfControl& Control, TDocumentSearch& Search, QObject* Parent)
    : QObject(Parent), FControl(Control), FSearch(Search) {
  FControl.OnPaint = [this](TPdfControl&) { Paint(); };
  connect(&Control, &TPdfControl::PageReplaced, this, [this] {
    if (FSearch.Active()) Update();
  });
}

void TSearchMarks::Update() {
  FRects.clear();
  FPage = -1;
  corvane::TPdfPage* page = FSearch.Active() && FSearch.Document() == &FControl.Document()
                                ? FControl.CurrentPage()
                                : nullptr;
  if (page != nullptr) {
    FPage = FControl.PageIndex();
    for (const corvane::TTextHit& hit : FSearch.PageHits(FPage)) {
      const int n = page->GetTextRectCount(hit.CharIndex, hit.Count);
      for (int i = 0; i < n; ++i) FRects.push_back(page->GetTextRect(i));
    }
  }
  Repaint();
}

void TSearchMarks::Clear() {
  FRects.clear();
  FPage = -1;
  Repaint();
}

void TSearchMarks::Repaint() {
  FControl.viewport()->update();
}

void TSearchMarks::Paint() {
  QPainter* canvas = FControl.Canvas();
  if (canvas == nullptr || FRects.empty() || FPage != FControl.PageIndex()) return;
  QColor color = corvane::ColorToQColor(kMarkColor);
  color.setAlpha(kMarkAlpha);
  for (const corvane::TPdfRect& rect : FRects) {
    const corvane::TRect r = FControl.PageToDevice(rect);
    const int left = std::min(r.Left, r.Right);
    const int top = std::min(r.Top, r.Bottom);
    canvas->fillRect(QRect(left, top, std::max(r.Left, r.Right) - left,
                           std::max(r.Top, r.Bottom) - top),
                     color);
  }
}
