#include "shell/reading/search_results_model.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

#include "core/hit_context.h"
#include "shell/reading/document_search.h"

using corvane::TTextHit;

TSearchResultsModel::TSearchResultsModel(QObject* Parent) : QAbstractListModel(Parent) {
  FBatchTimer.setSingleShot(true);
  FBatchTimer.setInterval(std::chrono::milliseconds(150));
  connect(&FBatchTimer, &QTimer::timeout, this, [this] { Flush(); });
}

void TSearchResultsModel::SetBatchInterval(std::chrono::milliseconds Interval) {
  FBatchTimer.setInterval(Interval);
}

THitContext TSearchResultsModel::Context(std::u16string_view PageText, const TTextHit& Hit,
                                         int Chars) {
  const int size = static_cast<int>(PageText.size());
  const int start = std::clamp(Hit.CharIndex, 0, size);
  const int end = std::clamp(Hit.CharIndex + Hit.Count, start, size);
  // A little more after the hit than before it: one reads on from the hit. Near an end of the
  // page the other side has the rest.
  int before = std::min(start, Chars * 3 / 8);
  const int after = std::min(size - end, Chars - before);
  before = std::min(start, Chars - after);
  const corvane::THitText text = corvane::HitText(PageText, Hit, before, after);
  THitContext context;
  context.Text.reserve(static_cast<qsizetype>(text.Text.size()) + 2);
  if (text.CutBefore) context.Text += u'…';
  const int offset = static_cast<int>(context.Text.size());
  context.Text += QStringView(text.Text.data(), static_cast<qsizetype>(text.Text.size()));
  if (text.CutAfter) context.Text += u'…';
  context.Start = offset + static_cast<int>(text.HitStart);
  context.Length = static_cast<int>(text.HitEnd - text.HitStart);
  return context;
}

void TSearchResultsModel::Reset(bool Grouped) {
  beginResetModel();
  for (TSource& source : FSources)
    for (const QMetaObject::Connection& link : source.Links) disconnect(link);
  FSources.clear();
  FRows.clear();
  FWaiting.clear();
  FBatchTimer.stop();
  FHits = 0;
  FGrouped = Grouped;
  endResetModel();
  emit ProgressChanged();
}

void TSearchResultsModel::AddSource(TDocumentSearch& Search, const QString& Name, TChoose Choose) {
  if (HasSource(&Search)) return;
  const int index = static_cast<int>(FSources.size());
  TSource source{&Search, &Search, Name, std::move(Choose), {}};
  const TDocumentSearch* key = &Search;
  source.Links.push_back(
      connect(&Search, &TDocumentSearch::PageSearched, this,
              [this, key](int Page, const std::vector<TTextHit>& Hits, const std::u16string& Text) {
                PageSearched(SourceOf(key), Page, Hits, Text);
              }));
  source.Links.push_back(connect(&Search, &TDocumentSearch::Restarted, this, [this, key] {
    DropHits(SourceOf(key));
    emit ProgressChanged();
  }));
  source.Links.push_back(connect(&Search, &QObject::destroyed, this, [this, key] {
    DropSource(SourceOf(key));
    emit ProgressChanged();
  }));
  FSources.push_back(std::move(source));
  if (FGrouped) {
    const int row = static_cast<int>(FRows.size());
    beginInsertRows({}, row, row);
    FRows.push_back({index, -1, -1, {Name, 0, 0}});
    endInsertRows();
  }
  emit ProgressChanged();
}

bool TSearchResultsModel::HasSource(const TDocumentSearch* Search) const {
  return SourceOf(Search) >= 0;
}

int TSearchResultsModel::SourceOf(const TDocumentSearch* Search) const {
  for (size_t i = 0; i < FSources.size(); ++i)
    if (FSources[i].Key == Search) return static_cast<int>(i);
  return -1;
}

int TSearchResultsModel::LowerBound(int Source, int Page, int Ordinal) const {
  const auto at =
      std::lower_bound(FRows.begin(), FRows.end(), std::make_tuple(Source, Page, Ordinal),
                       [](const TRow& Row, const std::tuple<int, int, int>& Key) {
                         return std::make_tuple(Row.Source, Row.Page, Row.Ordinal) < Key;
                       });
  return static_cast<int>(at - FRows.begin());
}

void TSearchResultsModel::PageSearched(int Source, int Page, const std::vector<TTextHit>& Hits,
                                       const std::u16string& Text) {
  if (Source < 0) return;
  if (!Hits.empty()) {
    std::vector<TRow> rows;
    rows.reserve(Hits.size());
    for (size_t i = 0; i < Hits.size(); ++i)
      rows.push_back({Source, Page, static_cast<int>(i), Context(Text, Hits[i])});
    FWaiting.push_back(std::move(rows));
  }
  const TDocumentSearch* search = FSources[static_cast<size_t>(Source)].Search.data();
  // The first rows at once (a reader waits for them), and the last ones.
  if (FHits == 0 || FBatchTimer.interval() == 0 || (search != nullptr && search->Complete()))
    Flush();
  else if (!FWaiting.empty() && !FBatchTimer.isActive())
    FBatchTimer.start();
  emit ProgressChanged();
}

void TSearchResultsModel::Flush() {
  FBatchTimer.stop();
  if (FWaiting.empty()) return;
  std::vector<TRow> rows;
  for (std::vector<TRow>& page : std::exchange(FWaiting, {}))
    std::move(page.begin(), page.end(), std::back_inserter(rows));
  const auto key = [](const TRow& Row) {
    return std::make_tuple(Row.Source, Row.Page, Row.Ordinal);
  };
  std::sort(rows.begin(), rows.end(),
            [&key](const TRow& A, const TRow& B) { return key(A) < key(B); });
  // Runs of rows that go to one place among those listed: one insertion each, the last first
  // so that the places found stay right.
  struct TRun {
    int At;
    size_t First;
    size_t Last;
  };
  std::vector<TRun> runs;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int at = LowerBound(rows[i].Source, rows[i].Page, rows[i].Ordinal);
    // A page is counted once per search; a repeat would list its hits twice.
    if (at < static_cast<int>(FRows.size()) && key(FRows[static_cast<size_t>(at)]) == key(rows[i]))
      continue;
    if (!runs.empty() && runs.back().At == at && runs.back().Last == i)
      ++runs.back().Last;
    else
      runs.push_back({at, i, i + 1});
  }
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    const int count = static_cast<int>(run->Last - run->First);
    beginInsertRows({}, run->At, run->At + count - 1);
    FRows.insert(FRows.begin() + run->At, std::make_move_iterator(rows.begin() + run->First),
                 std::make_move_iterator(rows.begin() + run->Last));
    FHits += count;
    endInsertRows();
  }
  emit ProgressChanged();
}

void TSearchResultsModel::DropHits(int Source) {
  if (Source < 0) return;
  std::erase_if(FWaiting,
                [Source](const std::vector<TRow>& Rows) { return Rows.front().Source == Source; });
  const int first = LowerBound(Source, 0, 0);
  const int last = LowerBound(Source + 1, -1, -1);
  if (first >= last) return;
  beginRemoveRows({}, first, last - 1);
  FRows.erase(FRows.begin() + first, FRows.begin() + last);
  FHits -= last - first;
  endRemoveRows();
}

void TSearchResultsModel::DropSource(int Source) {
  if (Source < 0) return;
  DropHits(Source);
  const int header = LowerBound(Source, -1, -1);
  if (header < static_cast<int>(FRows.size()) &&
      FRows[static_cast<size_t>(header)].Source == Source) {
    beginRemoveRows({}, header, header);
    FRows.erase(FRows.begin() + header);
    endRemoveRows();
  }
  for (const QMetaObject::Connection& link : FSources[static_cast<size_t>(Source)].Links)
    disconnect(link);
  FSources.erase(FSources.begin() + Source);
  // Later documents move up one place; their rows keep their order.
  for (TRow& row : FRows)
    if (row.Source > Source) --row.Source;
  for (std::vector<TRow>& rows : FWaiting)
    for (TRow& row : rows)
      if (row.Source > Source) --row.Source;
}

bool TSearchResultsModel::Choose(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.row() >= static_cast<int>(FRows.size())) return false;
  const TRow& row = FRows[static_cast<size_t>(Index.row())];
  const TSource& source = FSources[static_cast<size_t>(row.Source)];
  if (row.Page < 0 || !source.Search || !source.Choose) return false;
  source.Choose(row.Page, row.Ordinal);
  return true;
}

QModelIndex TSearchResultsModel::IndexOf(const TDocumentSearch* Search, int Page,
                                         int Ordinal) const {
  const int source = SourceOf(Search);
  if (source < 0 || Page < 0) return {};
  const int row = LowerBound(source, Page, Ordinal);
  if (row >= static_cast<int>(FRows.size())) return {};
  const TRow& at = FRows[static_cast<size_t>(row)];
  if (at.Source != source || at.Page != Page || at.Ordinal != Ordinal) return {};
  return index(row);
}

void TSearchResultsModel::MatchShown(const TDocumentSearch* Search, int Page, int Ordinal) {
  Flush();
  const QModelIndex at = IndexOf(Search, Page, Ordinal);
  if (at.isValid()) emit CurrentHit(at);
}

int TSearchResultsModel::SearchedPages() const {
  int pages = 0;
  for (const TSource& source : FSources)
    if (source.Search && source.Search->Active()) pages += source.Search->ScannedPages();
  return pages;
}

int TSearchResultsModel::TotalPages() const {
  int pages = 0;
  for (const TSource& source : FSources)
    if (source.Search && source.Search->Active()) pages += source.Search->PageCount();
  return pages;
}

bool TSearchResultsModel::Running() const {
  return SearchedPages() < TotalPages();
}

QString TSearchResultsModel::Summary() const {
  const QString count = QStringLiteral("%1 件").arg(FHits);
  if (!Running()) return count;
  return QStringLiteral("検索中… %1 (%2 / %3 ページ)")
      .arg(count)
      .arg(SearchedPages())
      .arg(TotalPages());
}

int TSearchResultsModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

QVariant TSearchResultsModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= static_cast<int>(FRows.size())) return {};
  const TRow& row = FRows[static_cast<size_t>(Index.row())];
  switch (Role) {
    case Qt::DisplayRole:
      if (row.Page < 0) return row.Context.Text;
      return QStringLiteral("%1: %2").arg(row.Page + 1).arg(row.Context.Text);
    case Qt::ToolTipRole:
      if (row.Page < 0) return row.Context.Text;
      return QStringLiteral("%1 ページ: %2").arg(row.Page + 1).arg(row.Context.Text);
    case ContextRole:
      return row.Context.Text;
    case PageRole:
      return row.Page;
    case OrdinalRole:
      return row.Ordinal;
    case HitStartRole:
      return row.Context.Start;
    case HitLengthRole:
      return row.Context.Length;
    default:
      return {};
  }
}
