#include "shell/reading/thumbnail_model.h"

#include <QPainter>
#include <algorithm>

#include "core/document.h"
#include "core/page_preview.h"

using corvane::TPdfDocument;

namespace {

// The picture of a page of Width x Height points scaled into the box, centred.
QRect PictureRect(double Width, double Height) {
  if (Width <= 0 || Height <= 0) return {};
  const double scale =
      std::min(TThumbnailModel::BoxWidth / Width, TThumbnailModel::BoxHeight / Height);
  const int w = std::max(1, qRound(Width * scale));
  const int h = std::max(1, qRound(Height * scale));
  return {(TThumbnailModel::BoxWidth - w) / 2, (TThumbnailModel::BoxHeight - h) / 2, w, h};
}

}  // namespace

TThumbnailModel::TThumbnailModel(TPdfDocument& Document, QObject* Parent)
    : QAbstractListModel(Parent), FDocument(Document) {
  FBlank = QPixmap(BoxWidth, BoxHeight);
  FBlank.fill(Qt::transparent);
  FIdle.setSingleShot(true);
  FIdle.setInterval(0);
  connect(&FIdle, &QTimer::timeout, this, [this] {
    if (DrawNext()) Schedule();
  });
}

int TThumbnailModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : FDocument.PageCount();
}

QVariant TThumbnailModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= rowCount()) return {};
  const int row = Index.row();
  switch (Role) {
    case Qt::DisplayRole:
      return QString::number(row + 1);
    case Qt::AccessibleTextRole:
      return QStringLiteral("ページ %1").arg(row + 1);
    case Qt::TextAlignmentRole:
      return int(Qt::AlignHCenter | Qt::AlignTop);
    case Qt::DecorationRole: {
      auto it = FCache.find(row);
      if (it == FCache.end()) {
        Want(row);
        return FBlank;
      }
      Touch(row);
      return it->second.Picture;
    }
    case Qt::SizeHintRole:
      return QSize(BoxWidth + 16, BoxHeight + 28);
    default:
      return {};
  }
}

void TThumbnailModel::SetVisibleRows(int First, int Last) {
  FFirstVisible = First;
  FLastVisible = Last;
  Schedule();
}

void TThumbnailModel::Pause(int Milliseconds) {
  FIdle.start(std::max(FIdle.isActive() ? FIdle.remainingTime() : 0, Milliseconds));
}

void TThumbnailModel::Want(int Row) const {
  FWanted.remove(Row);
  FWanted.push_back(Row);
  Schedule();
}

void TThumbnailModel::Schedule() const {
  if (!FIdle.isActive()) FIdle.start(0);
}

bool TThumbnailModel::DrawNext() {
  int row = -1;
  for (int r = FFirstVisible; r <= FLastVisible && r < rowCount(); ++r)
    if (!HasPicture(r)) {
      row = r;
      break;
    }
  // Then rows asked for near the visible range, the most recent first; those already drawn
  // or scrolled far away are dropped.
  const int span = std::max(0, FLastVisible - FFirstVisible + 1);
  while (row < 0 && !FWanted.empty()) {
    const int wanted = FWanted.back();
    FWanted.pop_back();
    const bool near =
        span == 0 || (wanted >= FFirstVisible - span && wanted <= FLastVisible + span);
    if (near && wanted < rowCount() && !HasPicture(wanted)) row = wanted;
  }
  if (row < 0) return false;
  FWanted.remove(row);
  Store(row, Render(row));
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::DecorationRole});
  return true;
}

QImage TThumbnailModel::Render(int Row) {
  const corvane::TPdfPoint size = FDocument.GetPageSize(Row);
  const QRect r = PictureRect(size.X, size.Y);
  QImage image(BoxWidth, BoxHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (r.isEmpty()) return image;
  QImage picture(r.size(), QImage::Format_RGB32);
  // Drawn without opening the page in the document: no page actions run, and a scroll through
  // every thumbnail leaves no page open.
  corvane::DrawPagePreview(FDocument, Row,
                           {picture.bits(), picture.width(), picture.height(),
                            static_cast<int>(picture.bytesPerLine())});
  QPainter painter(&image);
  painter.drawImage(r.topLeft(), picture);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  return image;
}

void TThumbnailModel::Store(int Row, QImage Image) {
  const qsizetype bytes = Image.sizeInBytes();
  if (auto old = FCache.find(Row); old != FCache.end()) {
    FCachedBytes -= old->second.Bytes;
    FUses.erase(old->second.Use);
    FCache.erase(old);
  }
  FUses.push_back(Row);
  FCache[Row] = TEntry{QPixmap::fromImage(std::move(Image)), bytes, std::prev(FUses.end())};
  FCachedBytes += bytes;
  while (FCachedBytes > CacheBytes && FUses.size() > 1) {
    auto oldest = FCache.find(FUses.front());
    FUses.pop_front();
    FCachedBytes -= oldest->second.Bytes;
    FCache.erase(oldest);
  }
}

void TThumbnailModel::Touch(int Row) const {
  auto it = FCache.find(Row);
  if (it == FCache.end()) return;
  FUses.splice(FUses.end(), FUses, it->second.Use);
}
