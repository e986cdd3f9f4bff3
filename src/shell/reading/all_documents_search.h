#pragma once
// TAllDocumentsSearch: 開いているすべての文書: a find bar's query searched in every document
// window of its frame, each by its own window's sliced search, the hits listed in the bar's
// list grouped by document in the windows' order. Choosing a hit of another document activates
// its window and turns it there. Windows opened after the search began are not searched.
#include <QList>
#include <QObject>
#include <QPointer>

#include "shell/reading/document_search.h"

class TFindBar;

class TAllDocumentsSearch : public QObject {
 public:
  // Answers Bar's 開いているすべての文書; a child of Bar.
  explicit TAllDocumentsSearch(TFindBar& Bar);
  ~TAllDocumentsSearch() override;

  // Starts Query in every window, this bar's own included, and lists them all.
  void Start(const TSearchQuery& Query);
  // Ends the other windows' searches this one started (those whose bars are not open).
  void Stop();

 private:
  TFindBar& FBar;
  QList<QPointer<TFindBar>> FFollowers;
};
