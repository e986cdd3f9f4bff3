#include "control/scroll_into_view.h"

#include <algorithm>

#include "control/pdf_control.h"

namespace corvane {

bool ScrollIntoView(TPdfControl& Control, const QRect& Target) {
  if (Target.isEmpty()) return false;
  const QRect view = Control.viewport()->rect();
  auto offset = [](int Low, int High, int ViewLow, int ViewHigh) {
    if (Low < ViewLow) return Low - ViewLow;
    if (High > ViewHigh) return std::min(High - ViewHigh, Low - ViewLow);
    return 0;
  };
  const int dx = offset(Target.left(), Target.right(), view.left(), view.right());
  const int dy = offset(Target.top(), Target.bottom(), view.top(), view.bottom());
  return (dx != 0 || dy != 0) && Control.ScrollContent(dx, dy, false);
}

}  // namespace corvane
