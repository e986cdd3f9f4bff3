#include "shell/reading/marks_model.h"

#include <QTimer>
#include <algorithm>

#include "control/mark_accessible.h"
#include "control/markup_tool.h"
#include "core/document.h"
#include "core/markup.h"
#include "core/page.h"

namespace {

QString ToQString(const std::u16string& S) {
  return QString::fromUtf16(S.data(), static_cast<qsizetype>(S.size()));
}

}  // namespace

TMarksModel::TMarksModel(corvane::TPdfDocument& Document, corvane::TMarkupTool& Tool,
                         QObject* Parent)
    : QAbstractListModel(Parent), FDocument(Document), FTool(Tool) {
  connect(&Tool, &corvane::TMarkupTool::MarksChanged, this,
          [this](int Page) { PageChanged(Page); });
}

QString TMarksModel::KindCaption(const corvane::TPdfMark& Mark) {
  return corvane::MarkKindName(Mark);
}

std::vector<TMarksModel::TRow> TMarksModel::ReadPage(int Page) {
  // A page opened only to be read is closed again: a long document keeps no page it shows
  // nowhere.
  const bool wasLoaded = FDocument.IsPageLoaded(Page);
  std::vector<TRow> rows;
  for (const corvane::TPdfMark& m : FTool.Markup().PageMarks(Page)) {
    const QString said = ToQString(!m.Comment.empty() ? m.Comment : m.CoveredText);
    QString text = QStringLiteral("%1 ページ  %2").arg(Page + 1).arg(KindCaption(m));
    if (!m.Author.empty()) text += QStringLiteral("  (%1)").arg(ToQString(m.Author));
    if (!said.isEmpty()) text += QStringLiteral("\n") + said.simplified();
    const QColor color = m.HasColor ? QColor::fromRgb(m.Color) : QColor();
    rows.push_back({Page, m.Index, text, said, color});
  }
  if (!wasLoaded) FDocument.GetPage(Page).Close();
  return rows;
}

int TMarksModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

QVariant TMarksModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= rowCount()) return {};
  const TRow& row = FRows[Index.row()];
  switch (Role) {
    case Qt::DisplayRole:
      return row.Text;
    case Qt::ToolTipRole:
      return row.Tip.isEmpty() ? QVariant() : QVariant(row.Tip);
    case Qt::DecorationRole:
      return row.Color.isValid() ? QVariant(row.Color) : QVariant();
    case PageRole:
      return row.Page;
    case IndexRole:
      return row.Index;
    default:
      return {};
  }
}

bool TMarksModel::canFetchMore(const QModelIndex& Parent) const {
  return !Parent.isValid() && FDocument.Active() && FPagesRead < FDocument.PageCount();
}

void TMarksModel::fetchMore(const QModelIndex& Parent) {
  if (!canFetchMore(Parent)) return;
  const int end = std::min(FPagesRead + FetchSlice, FDocument.PageCount());
  std::vector<TRow> rows;
  for (int page = FPagesRead; page < end; ++page) {
    std::vector<TRow> more = ReadPage(page);
    rows.insert(rows.end(), more.begin(), more.end());
  }
  FPagesRead = end;
  if (rows.empty()) {
    // A view asks again only after rows came; a slice without marks would end the list there.
    if (canFetchMore({}) && !FFetchQueued) {
      FFetchQueued = true;
      QTimer::singleShot(0, this, [this] {
        FFetchQueued = false;
        fetchMore({});
      });
    }
    return;
  }
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  FRows.insert(FRows.end(), rows.begin(), rows.end());
  endInsertRows();
}

void TMarksModel::FetchAll() {
  while (canFetchMore({})) fetchMore({});
}

void TMarksModel::PageChanged(int Page) {
  // A page not read yet comes with its slice.
  if (Page >= FPagesRead) return;
  const auto begin =
      std::find_if(FRows.begin(), FRows.end(), [Page](const TRow& R) { return R.Page >= Page; });
  const auto end =
      std::find_if(begin, FRows.end(), [Page](const TRow& R) { return R.Page > Page; });
  const int first = static_cast<int>(begin - FRows.begin());
  if (begin != end) {
    beginRemoveRows({}, first, static_cast<int>(end - FRows.begin()) - 1);
    FRows.erase(begin, end);
    endRemoveRows();
  }
  std::vector<TRow> rows = ReadPage(Page);
  if (rows.empty()) return;
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  FRows.insert(FRows.begin() + first, rows.begin(), rows.end());
  endInsertRows();
}
