#pragma once
// TSearchResultsPanel: the side pane's 検索結果 tab: the count and progress of the search above
// a list of its hits (TSearchResultsModel), each on one line with its page and the hit in bold.
// Choosing a row (click, Enter) turns to its hit; the list's current row follows the hit the
// find bar lands on.
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QWidget>

class TSearchResultsModel;

class TSearchResultsPanel : public QWidget {
 public:
  TSearchResultsPanel(TSearchResultsModel& Model, QWidget* Parent);

  QListView* List() const { return FList; }
  QLabel* Summary() const { return FSummary; }

 private:
  void UpdateSummary();

  // The find bar's, which may go before the pane as the window closes.
  QPointer<TSearchResultsModel> FModel;
  QLabel* FSummary;
  QListView* FList;
};
