#pragma once
// TOutlineModel: a document's outline as an item model for a stock tree view. Entries are
// read from the document when the view asks for them: a level in slices as it scrolls, the
// children of an entry when it is expanded.
#include <QAbstractItemModel>
#include <QHash>
#include <memory>

namespace corvane {
class TPdfDocument;
class TPdfOutline;
class TPdfOutlineItem;
}  // namespace corvane

class TOutlineModel : public QAbstractItemModel {
 public:
  // The 0-based target page of an entry (an int; -1 without a page in this document).
  static constexpr int PageRole = Qt::UserRole + 1;
  // Entries read per fetch: a screenful and more, a few milliseconds of reading.
  static constexpr int FetchSlice = 200;

  // Document must be open and outlive the model.
  explicit TOutlineModel(corvane::TPdfDocument& Document, QObject* Parent = nullptr);
  ~TOutlineModel() override;

  bool IsEmpty() const;
  // The entry of Index, or nullptr for the invisible root.
  corvane::TPdfOutlineItem* Item(const QModelIndex& Index) const;
  QModelIndex IndexOf(corvane::TPdfOutlineItem* Item) const;

  QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
  QModelIndex parent(const QModelIndex& Index) const override;
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  bool hasChildren(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& Parent) const override;
  void fetchMore(const QModelIndex& Parent) override;

 private:
  corvane::TPdfOutlineItem& ItemOrRoot(const QModelIndex& Index) const;

  std::unique_ptr<corvane::TPdfOutline> FOutline;
  // Rows shown per entry: children read count only once the view has been told of them.
  QHash<const corvane::TPdfOutlineItem*, int> FShown;
};
