#include "control/web_link_areas.h"

#include <algorithm>

#include "core/link.h"
#include "core/page.h"

namespace corvane {

std::vector<TWebLinkArea> WebLinkAreas(TPdfPage& Page, const TPdfPageWebLinksInfo& Web) {
  std::vector<TWebLinkArea> areas;
  for (int i = 0; i < Web.Count(); ++i) {
    const TPdfRectArray& rects = Web.GetRect(i);
    if (rects.empty()) continue;
    TPdfRect r = rects.front();
    for (const TPdfRect& part : rects)
      r = {std::min(r.Left, part.Left), std::max(r.Top, part.Top), std::max(r.Right, part.Right),
           std::min(r.Bottom, part.Bottom)};
    if (Page.GetLinkAtPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) != nullptr) continue;
    areas.push_back({i, r});
  }
  return areas;
}

}  // namespace corvane
