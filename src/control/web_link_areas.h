#pragma once
// The URLs in a page's text as links of the page: each takes the area its pieces cover, and a
// URL under a link annotation is no link of its own, since the annotation takes its clicks.
#include <vector>

#include "core/types.h"

namespace corvane {

class TPdfPage;
class TPdfPageWebLinksInfo;

struct TWebLinkArea {
  int Index = 0;  // among the page's web links
  TPdfRect Rect;
};

// Web's links that no link annotation of Page covers, in Web's order.
std::vector<TWebLinkArea> WebLinkAreas(TPdfPage& Page, const TPdfPageWebLinksInfo& Web);

}  // namespace corvane
