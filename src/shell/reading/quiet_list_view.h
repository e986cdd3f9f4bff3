#pragma once
// TQuietListView: a list view that tells assistive technology of its current item only while
// it has the focus. Qt 6.4's list view reports every change of the current item as a focus
// event, so a list that follows the page from the side would take a screen reader's focus
// from the page.
#include <QListView>

class TQuietListView : public QListView {
 public:
  using QListView::QListView;

 protected:
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
};
