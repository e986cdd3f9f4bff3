#pragma once
// TMarksModel: a document's marks (highlights, notes, ink and the others) as a list model
// for a stock view, page by page in document order: page, kind, colour, author, and the
// comment or the marked text. Pages are read in slices as the view asks for them; the list
// follows the marks the view's tool makes, changes and removes.
#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <vector>

namespace corvane {
class TPdfDocument;
class TMarkupTool;
struct TPdfMark;
}  // namespace corvane

class TMarksModel : public QAbstractListModel {
 public:
  // The 0-based page (an int) and the mark's index on it.
  static constexpr int PageRole = Qt::UserRole + 1;
  static constexpr int IndexRole = Qt::UserRole + 2;
  // Pages read per fetch.
  static constexpr int FetchSlice = 50;

  // Document must be open and outlive the model; Tool's changes are followed.
  TMarksModel(corvane::TPdfDocument& Document, corvane::TMarkupTool& Tool,
              QObject* Parent = nullptr);

  // The kind as the list shows it ("ハイライト", "ノート"...).
  static QString KindCaption(const corvane::TPdfMark& Mark);

  int rowCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& Parent) const override;
  void fetchMore(const QModelIndex& Parent) override;
  // Every page read (tests, and a turn to a mark far ahead).
  void FetchAll();

 private:
  struct TRow {
    int Page;
    int Index;
    QString Text;
    QString Tip;
    QColor Color;
  };
  std::vector<TRow> ReadPage(int Page);
  void PageChanged(int Page);

  corvane::TPdfDocument& FDocument;
  corvane::TMarkupTool& FTool;
  std::vector<TRow> FRows;
  int FPagesRead = 0;
  bool FFetchQueued = false;
};
