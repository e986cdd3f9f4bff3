#pragma once
// TSearchResultsModel: every hit of one or more running document searches as a list model for
// a stock view, one row per hit: its page and about forty characters of the text around it on
// one line, the hit marked. Rows come as the searches count their pages and always stand in
// document order, whatever page a search began on. Grouped, each document has a row of its own
// (its name) above its hits. A search that starts over, stops or goes away takes its rows along.
// Rows are handed to the views in batches, a few times a second: a list view lays out all its
// rows again after each insertion, which tens of thousands of rows would make slow.
#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/folded_search.h"

class TDocumentSearch;

// The text shown around a hit, and where the hit lies in it (QString positions).
struct THitContext {
  QString Text;
  int Start = 0;
  int Length = 0;
};

class TSearchResultsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The 0-based page (-1 on a document's row), the hit's place among its page's hits, and
  // where the hit lies in the row's context (QString positions).
  static constexpr int PageRole = Qt::UserRole + 1;
  static constexpr int OrdinalRole = Qt::UserRole + 2;
  static constexpr int HitStartRole = Qt::UserRole + 3;
  static constexpr int HitLengthRole = Qt::UserRole + 4;
  // The context alone, without the page.
  static constexpr int ContextRole = Qt::UserRole + 5;
  static constexpr int ContextChars = 40;

  // Turns the searched document's window to the hit Ordinal of Page.
  using TChoose = std::function<void(int Page, int Ordinal)>;

  explicit TSearchResultsModel(QObject* Parent = nullptr);

  // Forgets every search; Grouped: documents get rows of their own from now on.
  void Reset(bool Grouped);
  bool Grouped() const { return FGrouped; }
  // Lists Search's hits from now on (those reported before are not known), under Name when
  // grouped. Searches are listed in the order they were added.
  void AddSource(TDocumentSearch& Search, const QString& Name, TChoose Choose);
  bool HasSource(const TDocumentSearch* Search) const;

  // Turns to the hit of the row; false on a document's row or none.
  bool Choose(const QModelIndex& Index) const;
  // The row of a hit, or an invalid index while it is not listed.
  QModelIndex IndexOf(const TDocumentSearch* Search, int Page, int Ordinal) const;
  // Tells the views that the search Search landed on a hit (F3), so that they follow it.
  void MatchShown(const TDocumentSearch* Search, int Page, int Ordinal);

  // Rows wait at most this long before the views see them; the first rows and the last come at
  // once. Zero: every page's rows at once.
  void SetBatchInterval(std::chrono::milliseconds Interval);
  // Hands the waiting rows to the views now.
  void Flush();

  int HitCount() const { return FHits; }
  // Pages searched so far and pages to search, over every search listed.
  int SearchedPages() const;
  int TotalPages() const;
  bool Running() const;
  // The list's state in words: 「123 件」, while searching with the pages done.
  QString Summary() const;

  // The text around Hit in PageText, on one line, at most about Chars characters besides the
  // hit (line ends and runs of spaces made one space, cut ends marked with "…").
  static THitContext Context(std::u16string_view PageText, const corvane::TTextHit& Hit,
                             int Chars = ContextChars);

  int rowCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

 signals:
  // After rows came or went, or a search moved on.
  void ProgressChanged();
  // A search landed on the hit at Index (F3): the views make it their current row.
  void CurrentHit(const QModelIndex& Index);

 private:
  struct TSource {
    QPointer<TDocumentSearch> Search;
    const TDocumentSearch* Key;  // the search's address, also after it is gone
    QString Name;
    TChoose Choose;
    std::vector<QMetaObject::Connection> Links;
  };
  struct TRow {
    int Source;
    int Page;  // -1: the document's row
    int Ordinal;
    THitContext Context;
  };
  int SourceOf(const TDocumentSearch* Search) const;
  // The first row at or after (Source, Page, Ordinal) in document order.
  int LowerBound(int Source, int Page, int Ordinal) const;
  void PageSearched(int Source, int Page, const std::vector<corvane::TTextHit>& Hits,
                    const std::u16string& Text);
  void DropHits(int Source);
  void DropSource(int Source);

  bool FGrouped = false;
  std::vector<TSource> FSources;
  std::vector<TRow> FRows;
  int FHits = 0;
  // Pages searched whose rows the views have not seen yet, in the order they came.
  std::vector<std::vector<TRow>> FWaiting;
  QTimer FBatchTimer;
};
