#pragma once
// TFindBar: the find bar at the bottom of a document window. It searches the window's
// document (TDocumentSearch), turns the view to each match, selects it, marks every match of
// the shown page (TSearchMarks) and counts the matches. Each window has its own
// bar and so its own query. Every hit is also listed (TSearchResultsModel), with those of the
// other document windows when 開いているすべての文書 is checked and someone searches them.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "shell/reading/document_search.h"
#include "shell/reading/search_marks.h"
#include "shell/reading/search_results_model.h"

namespace corvane {
class TPdfControl;
class TSpokenNotice;
}  // namespace corvane

class TFindBar : public QWidget {
 public:
  TFindBar(corvane::TPdfControl& Control, QWidget* Parent);

  // Shows the bar with the focus in its text box, the text selected.
  void Open();
  // Hides the bar, stops the search and removes the marks; the view gets the focus back.
  void Close();
  void FindNext();
  void FindPrevious();
  // Searches for Query as another window's bar asks (開いているすべての文書), leaving the
  // bar's own text and options as they are; nullptr: ends such a search, and an open bar
  // searches for its own text again.
  void Follow(const TSearchQuery* Query);

  TDocumentSearch& Search() { return FSearch; }
  QLineEdit* Edit() const { return FEdit; }
  QLabel* Counter() const { return FCounter; }
  QCheckBox* MatchCase() const { return FMatchCase; }
  QCheckBox* WholeWord() const { return FWholeWord; }
  QCheckBox* MatchWidth() const { return FMatchWidth; }
  QCheckBox* MatchKana() const { return FMatchKana; }
  QCheckBox* AllDocuments() const { return FAllDocuments; }
  // The hits of the current search, listed in the side pane.
  TSearchResultsModel& Results() { return FResults; }
  // A search began from the bar: the list of its hits is wanted on the screen.
  std::function<void()> OnSearchStarted;
  // The bar closed, and its search and list ended with it.
  std::function<void()> OnClosed;
  // 開いているすべての文書: Query to be searched in every document window and listed here;
  // nullptr: such a search ends. Without it the box searches this document alone.
  std::function<void(const TSearchQuery* Query)> OnAllDocuments;
  const TSearchMarks& Marks() const { return FMarks; }
  QProgressBar* Progress() const { return FProgress; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TSearchQuery Query() const;
  void QueryChanged();
  void ShowMatch(const TSearchMatch& Match);
  void UpdateCounter();
  // The document's name as the list of hits shows it.
  QString DocumentName() const;
  void StopAllDocuments();

  corvane::TPdfControl& FControl;
  TDocumentSearch FSearch;
  TSearchMarks FMarks;
  TSearchResultsModel FResults;
  QLineEdit* FEdit;
  QPushButton* FPrevious;
  QPushButton* FNext;
  QCheckBox* FMatchCase;
  QCheckBox* FWholeWord;
  QCheckBox* FMatchWidth;
  QCheckBox* FMatchKana;
  QCheckBox* FAllDocuments;
  QLabel* FCounter;
  // Says the count when a search ends.
  corvane::TSpokenNotice* FNotice;
  QProgressBar* FProgress;
  QToolButton* FClose;
};
