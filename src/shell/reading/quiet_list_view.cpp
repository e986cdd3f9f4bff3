#include "shell/reading/quiet_list_view.h"

void TQuietListView::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  // The list view's own step adds only the focus event to the item view's.
  if (hasFocus())
    QListView::currentChanged(Current, Previous);
  else
    QAbstractItemView::currentChanged(Current, Previous);
}
