#include "shell/reading/outline_model.h"

#include "core/outline.h"
#include "core/wide_string.h"

using corvane::TPdfOutline;
using corvane::TPdfOutlineItem;

TOutlineModel::TOutlineModel(corvane::TPdfDocument& Document, QObject* Parent)
    : QAbstractItemModel(Parent), FOutline(std::make_unique<TPdfOutline>(Document)) {}

TOutlineModel::~TOutlineModel() = default;

bool TOutlineModel::IsEmpty() const {
  return FOutline->IsEmpty();
}

TPdfOutlineItem* TOutlineModel::Item(const QModelIndex& Index) const {
  return Index.isValid() ? static_cast<TPdfOutlineItem*>(Index.internalPointer()) : nullptr;
}

TPdfOutlineItem& TOutlineModel::ItemOrRoot(const QModelIndex& Index) const {
  TPdfOutlineItem* item = Item(Index);
  return item ? *item : FOutline->Root();
}

QModelIndex TOutlineModel::IndexOf(TPdfOutlineItem* Item) const {
  if (Item == nullptr || Item->Parent() == nullptr) return {};
  return createIndex(Item->Row(), 0, Item);
}

QModelIndex TOutlineModel::index(int Row, int Column, const QModelIndex& Parent) const {
  if (Column != 0 || Row < 0 || Row >= rowCount(Parent)) return {};
  return createIndex(Row, 0, &ItemOrRoot(Parent).Child(Row));
}

QModelIndex TOutlineModel::parent(const QModelIndex& Index) const {
  TPdfOutlineItem* item = Item(Index);
  return item ? IndexOf(item->Parent()) : QModelIndex();
}

int TOutlineModel::rowCount(const QModelIndex& Parent) const {
  if (Parent.column() > 0) return 0;
  return FShown.value(&ItemOrRoot(Parent), 0);
}

int TOutlineModel::columnCount(const QModelIndex&) const {
  return 1;
}

bool TOutlineModel::hasChildren(const QModelIndex& Parent) const {
  if (Parent.column() > 0) return false;
  return rowCount(Parent) > 0 || ItemOrRoot(Parent).HasChildren();
}

QVariant TOutlineModel::data(const QModelIndex& Index, int Role) const {
  TPdfOutlineItem* item = Item(Index);
  if (item == nullptr) return {};
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: {
      const QString title = QString::fromStdU16String(item->Title()).simplified();
      return title.isEmpty() ? QStringLiteral("(無題)") : title;
    }
    case PageRole:
      return item->PageIndex();
    default:
      return {};
  }
}

bool TOutlineModel::canFetchMore(const QModelIndex& Parent) const {
  if (Parent.column() > 0) return false;
  const TPdfOutlineItem& item = ItemOrRoot(Parent);
  return FShown.value(&item, 0) < item.ChildCount() || item.CanReadMore();
}

void TOutlineModel::fetchMore(const QModelIndex& Parent) {
  if (!canFetchMore(Parent)) return;
  TPdfOutlineItem& item = ItemOrRoot(Parent);
  const int shown = FShown.value(&item, 0);
  if (shown >= item.ChildCount()) item.ReadMore(FetchSlice);
  if (item.ChildCount() == shown) return;
  beginInsertRows(Parent, shown, item.ChildCount() - 1);
  FShown[&item] = item.ChildCount();
  endInsertRows();
}
