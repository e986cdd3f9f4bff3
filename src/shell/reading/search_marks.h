#pragma once
// TSearchMarks: marks every match of a document search on the page a view shows, drawn over
// the page as the view draws its own search highlighting. The search folds widths and kana,
// which the view's highlighting does not, so the marks come from the search itself.
#include <QObject>
#include <vector>

#include "core/types.h"

namespace corvane {
class TPdfControl;
}
class TDocumentSearch;

class TSearchMarks : public QObject {
 public:
  // Draws through the view's OnPaint, which it takes for itself.
  TSearchMarks(corvane::TPdfControl& Control, TDocumentSearch& Search, QObject* Parent);

  // Reads the matches of the shown page again (a new query, another page).
  void Update();
  // No marks until the next Update.
  void Clear();
  // The marked rectangles in page points, for tests.
  const std::vector<corvane::TPdfRect>& Rects() const { return FRects; }

 private:
  void Paint();
  void Repaint();

  corvane::TPdfControl& FControl;
  TDocumentSearch& FSearch;
  std::vector<corvane::TPdfRect> FRects;
  int FPage = -1;
};
