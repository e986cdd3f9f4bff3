#pragma once
// TFindBar: the find bar at the bottom of a document window. It searches the window's
// document (TDocumentSearch), turns the view to each match, selects it, marks every match of
// the shown page (TSearchMarks) and counts the matches. Each window has its own
// bar and so its own query.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "shell/reading/document_search.h"
#include "shell/reading/search_marks.h"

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

  TDocumentSearch& Search() { return FSearch; }
  QLineEdit* Edit() const { return FEdit; }
  QLabel* Counter() const { return FCounter; }
  QCheckBox* MatchCase() const { return FMatchCase; }
  QCheckBox* WholeWord() const { return FWholeWord; }
  QCheckBox* MatchWidth() const { return FMatchWidth; }
  QCheckBox* MatchKana() const { return FMatchKana; }
  const TSearchMarks& Marks() const { return FMarks; }
  QProgressBar* Progress() const { return FProgress; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TSearchQuery Query() const;
  void QueryChanged();
  void ShowMatch(const TSearchMatch& Match);
  void UpdateCounter();

  corvane::TPdfControl& FControl;
  TDocumentSearch FSearch;
  TSearchMarks FMarks;
  QLineEdit* FEdit;
  QPushButton* FPrevious;
  QPushButton* FNext;
  QCheckBox* FMatchCase;
  QCheckBox* FWholeWord;
  QCheckBox* FMatchWidth;
  QCheckBox* FMatchKana;
  QLabel* FCounter;
  // Says the count when a search ends.
  corvane::TSpokenNotice* FNotice;
  QProgressBar* FProgress;
  QToolButton* FClose;
};
