#pragma once
// TSearchMarks: marks every match of a document search on the page a view shows, with the
// view's own search highlighting. The search folds widths and kana, which the view's search
// does not, so the view is handed the search's hits rather than its text.
#include <QObject>

namespace corvane {
class TPdfControl;
}
class TDocumentSearch;

class TSearchMarks : public QObject {
 public:
  TSearchMarks(corvane::TPdfControl& Control, TDocumentSearch& Search, QObject* Parent);

  // Reads the matches of the shown page again (a new query, another page).
  void Update();
  // No marks until the next Update.
  void Clear();

 private:
  corvane::TPdfControl& FControl;
  TDocumentSearch& FSearch;
};
