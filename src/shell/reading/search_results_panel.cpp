#include "shell/reading/search_results_panel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/app/application.h"
#include "shell/reading/quiet_list_view.h"
#include "shell/reading/search_results_model.h"

namespace {

// One line per row: the page in the text's paler colour, then the context with the hit in
// bold, cut off with "…" where the pane ends. A document's row is its name in bold.
class THitDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    QStyleOptionViewItem option = Option;
    initStyleOption(&option, Index);
    option.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, option.widget);

    const QRect area = option.rect.adjusted(4, 0, -4, 0);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
    const QColor ink = option.palette.color(QPalette::Active, textRole);
    QFont plain = option.font;
    QFont bold = option.font;
    bold.setBold(true);
    Painter->save();
    Painter->setClipRect(option.rect);
    const int page = Index.data(TSearchResultsModel::PageRole).toInt();
    const QString text = Index.data(TSearchResultsModel::ContextRole).toString();
    if (page < 0) {
      Painter->setFont(bold);
      Painter->setPen(ink);
      Painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(bold).elidedText(text, Qt::ElideRight, area.width()));
      Painter->restore();
      return;
    }
    const int start = Index.data(TSearchResultsModel::HitStartRole).toInt();
    const int length = Index.data(TSearchResultsModel::HitLengthRole).toInt();
    int x = area.left();
    const int right = area.right();
    auto draw = [&](const QString& Part, const QFont& Font, const QColor& Colour) {
      if (Part.isEmpty() || x >= right) return;
      const QFontMetrics metrics(Font);
      const QString shown = metrics.elidedText(Part, Qt::ElideRight, right - x);
      Painter->setFont(Font);
      Painter->setPen(Colour);
      Painter->drawText(QRect(x, area.top(), right - x, area.height()),
                        Qt::AlignVCenter | Qt::AlignLeft, shown);
      x += metrics.horizontalAdvance(shown);
    };
    QColor pale = ink;
    if (!selected) pale.setAlpha(150);
    draw(QString::number(page + 1) + QStringLiteral("  "), plain, pale);
    // In a narrow pane the text before the hit gives way from its start, so that the hit and
    // some of what follows it stay in sight.
    const QFontMetrics metrics(plain);
    QString before = text.left(start);
    const int room = std::max(0, (right - x) / 3);
    if (metrics.horizontalAdvance(before) > room) {
      if (before.startsWith(u'…')) before.remove(0, 1);
      draw(metrics.elidedText(before, Qt::ElideLeft, room), plain, ink);
    } else {
      draw(before, plain, ink);
    }
    draw(text.mid(start, length), bold, ink);
    draw(text.mid(start + length), plain, ink);
    Painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    QFont bold = Option.font;
    bold.setBold(true);
    size.setHeight(std::max(size.height(), QFontMetrics(bold).height() + 4));
    return size;
  }
};

}  // namespace

TSearchResultsPanel::TSearchResultsPanel(TSearchResultsModel& Model, QWidget* Parent)
    : QWidget(Parent), FModel(&Model) {
  setObjectName(QStringLiteral("SearchResultsPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(2);
  FSummary = new QLabel(this);
  FSummary->setObjectName(QStringLiteral("SearchResultsSummary"));
  FSummary->setContentsMargins(4, 0, 4, 0);
  layout->addWidget(FSummary);

  FList = new TQuietListView(this);
  FList->setObjectName(QStringLiteral("SearchResultsView"));
  FList->setAccessibleName(QStringLiteral("検索結果"));
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every row as tall as the first: ten thousand rows are laid out without measuring each.
  FList->setUniformItemSizes(true);
  FList->setTextElideMode(Qt::ElideRight);
  FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FList->setItemDelegate(new THitDelegate(FList));
  FList->setModel(&Model);
  layout->addWidget(FList, 1);
  setFocusProxy(FList);

  for (auto signal : {&QAbstractItemView::clicked, &QAbstractItemView::activated})
    connect(FList, signal, this, [this](const QModelIndex& Index) {
      if (FModel) RunCommand([&] { FModel->Choose(Index); });
    });
  connect(&Model, &TSearchResultsModel::ProgressChanged, this, [this] { UpdateSummary(); });
  connect(&Model, &TSearchResultsModel::CurrentHit, this, [this](const QModelIndex& Index) {
    if (FList->currentIndex() != Index) FList->setCurrentIndex(Index);
    FList->scrollTo(Index);
  });
  connect(&Model, &QAbstractItemModel::modelReset, this, [this] { UpdateSummary(); });
  UpdateSummary();
}

void TSearchResultsPanel::UpdateSummary() {
  const QString text = FModel ? FModel->Summary() : QString();
  if (FSummary->text() == text) return;
  FSummary->setText(text);
  FSummary->setAccessibleName(text);
}
