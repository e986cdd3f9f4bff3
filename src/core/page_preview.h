#pragma once
// DrawPagePreview: a small picture of a page, for lists of pages such as thumbnails. A page the
// document has open is drawn as the view draws it; any other page is loaded for the picture
// alone and closed again, without the form layer: a preview runs none of the page's open or
// close actions and leaves the document's pages as they were.
#include "core/page.h"

namespace corvane {

class TPdfDocument;

// The whole page fills Target, on white, with its annotations. False when the page cannot be
// loaded (Target is then white).
bool DrawPagePreview(TPdfDocument& Document, int PageIndex, const TPdfPixelTarget& Target);

}  // namespace corvane
