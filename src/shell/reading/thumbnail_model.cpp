#include "shell/reading/thumbnail_model.h"

#include <QPainter>
#include <algorithm>

#include "core/document.h"
#include "core/page_preview_render.h"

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
    if (DrawSlice())
      Schedule();
    else if (FWaiting)
      FIdle.start(BusyRetryMs);
  });
}

TThumbnailModel::~TThumbnailModel() = default;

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
  // Scrolled out of view: drawn again from the start when it is wanted again.
  if (FRender && (FRenderRow < First || FRenderRow > Last)) DropRender();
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

int TThumbnailModel::NextRow() {
  FWaiting = false;
  if (FRender && !FRender->Abandoned()) return FRenderRow;
  // Ended under the model: the view drew the page, or the document is closing.
  DropRender();
  if (!FDocument.Active()) return -1;
  // A page the view is drawing waits for the view's picture rather than ending it.
  const auto ready = [this](int Row) {
    if (HasPicture(Row)) return false;
    if (!corvane::TPdfPagePreviewRender::PageBusy(FDocument, Row)) return true;
    FWaiting = true;
    return false;
  };
  for (int r = FFirstVisible; r <= FLastVisible && r < rowCount(); ++r)
    if (ready(r)) return r;
  // Then rows asked for near the visible range, the most recent first; those already drawn
  // or scrolled far away are dropped.
  const int span = std::max(0, FLastVisible - FFirstVisible + 1);
  for (auto it = FWanted.rbegin(); it != FWanted.rend();) {
    const int wanted = *it;
    const bool near =
        span == 0 || (wanted >= FFirstVisible - span && wanted <= FLastVisible + span);
    if (near && wanted < rowCount() && !HasPicture(wanted)) {
      if (ready(wanted)) return wanted;
      ++it;
      continue;
    }
    it = std::make_reverse_iterator(FWanted.erase(std::next(it).base()));
  }
  return -1;
}

bool TThumbnailModel::DrawNext() {
  const int row = NextRow();
  if (row < 0) return false;
  Continue(row, std::chrono::steady_clock::duration::max());
  return true;
}

bool TThumbnailModel::DrawSlice() {
  const int row = NextRow();
  if (row < 0) return false;
  Continue(row, SliceBudget);
  return true;
}

bool TThumbnailModel::Continue(int Row, std::chrono::steady_clock::duration Budget) {
  if (!FRender) {
    FWanted.remove(Row);
    FRenderRow = Row;
    FSlices = 0;
    const corvane::TPdfPoint size = FDocument.GetPageSize(Row);
    FRenderRect = PictureRect(size.X, size.Y);
    FRenderImage = QImage(BoxWidth, BoxHeight, QImage::Format_ARGB32_Premultiplied);
    FRenderImage.fill(Qt::transparent);
    if (FRenderRect.isEmpty()) {
      Finish(Row);
      return true;
    }
    FRenderPicture = QImage(FRenderRect.size(), QImage::Format_RGB32);
    FRender = std::make_unique<corvane::TPdfPagePreviewRender>(
        FDocument, Row,
        corvane::TPdfPixelTarget{FRenderPicture.bits(), FRenderPicture.width(),
                                 FRenderPicture.height(),
                                 static_cast<int>(FRenderPicture.bytesPerLine())});
  }
  ++FSlices;
  if (FRender->Continue(Budget)) {
    Finish(Row);
    return true;
  }
  if (FRender->Abandoned()) DropRender();
  return false;
}

void TThumbnailModel::Finish(int Row) {
  FRender.reset();
  QImage image = std::move(FRenderImage);
  if (!FRenderRect.isEmpty()) {
    QPainter painter(&image);
    painter.drawImage(FRenderRect.topLeft(), FRenderPicture);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(FRenderRect.adjusted(0, 0, -1, -1));
  }
  FRenderPicture = QImage();
  FRenderImage = QImage();
  Store(Row, std::move(image));
  const QModelIndex at = index(Row);
  emit dataChanged(at, at, {Qt::DecorationRole});
}

void TThumbnailModel::DropRender() {
  FRender.reset();
  FRenderPicture = QImage();
  FRenderImage = QImage();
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
