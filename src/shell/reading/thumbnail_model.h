#pragma once
// TThumbnailModel: the pages of a document as small pictures with their numbers, for a stock
// list view. PDFium runs on this thread only, so the pictures are drawn here in slices of a
// small budget, one per turn of the event loop once it is idle, the rows the view shows first;
// a page turn or a key press waits for one slice at most, however heavy the page. A row
// scrolled out of view drops its picture in progress. The pictures kept have a fixed memory
// budget: the least recently shown go first.
#include <QAbstractListModel>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <chrono>
#include <list>
#include <memory>
#include <unordered_map>

namespace corvane {
class TPdfDocument;
class TPdfPagePreviewRender;
}  // namespace corvane

class TThumbnailModel : public QAbstractListModel {
 public:
  // The box every picture is drawn into, in pixels.
  static constexpr int BoxWidth = 112;
  static constexpr int BoxHeight = 150;
  // The pictures kept at most, in bytes.
  static constexpr qsizetype CacheBytes = 16 * 1024 * 1024;
  static constexpr std::chrono::milliseconds SliceBudget{8};
  // How soon a page the view is drawing is looked at again.
  static constexpr int BusyRetryMs = 50;

  // Document must be open and outlive the model.
  explicit TThumbnailModel(corvane::TPdfDocument& Document, QObject* Parent = nullptr);
  ~TThumbnailModel() override;

  int rowCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

  // The rows the view shows now; they are drawn first, nearest to First first.
  void SetVisibleRows(int First, int Last);
  // Holds the drawing back for Milliseconds (a page turn is under way).
  void Pause(int Milliseconds);
  bool HasPicture(int Row) const { return FCache.count(Row) != 0; }
  qsizetype CachedBytes() const { return FCachedBytes; }
  // Draws the next wanted picture now, whole; false when none is wanted (tests).
  bool DrawNext();
  // Draws one slice of the next wanted picture; false when none is wanted or every wanted
  // page is being drawn by the view.
  bool DrawSlice();
  // The row whose picture is in progress, or -1.
  int RowInProgress() const { return FRender ? FRenderRow : -1; }
  // Slices run for the latest picture drawn or in progress.
  int Slices() const { return FSlices; }

 private:
  void Want(int Row) const;
  void Schedule() const;
  // The next row to draw, the one in progress first; -1 when none.
  int NextRow();
  // Continues Row's picture for Budget; true once it is stored.
  bool Continue(int Row, std::chrono::steady_clock::duration Budget);
  void DropRender();
  void Finish(int Row);
  void Store(int Row, QImage Image);
  void Touch(int Row) const;

  struct TEntry {
    QPixmap Picture;
    qsizetype Bytes;
    std::list<int>::iterator Use;
  };

  corvane::TPdfDocument& FDocument;
  int FFirstVisible = 0;
  int FLastVisible = -1;
  // Rows asked for while not drawn, most recent last.
  mutable std::list<int> FWanted;
  // Kept pictures; FUses has the rows from least to most recently shown.
  mutable std::unordered_map<int, TEntry> FCache;
  mutable std::list<int> FUses;
  qsizetype FCachedBytes = 0;
  QPixmap FBlank;
  mutable QTimer FIdle;
  // The picture in progress; its render goes before the pixels it draws into.
  QImage FRenderImage;
  QImage FRenderPicture;
  QRect FRenderRect;
  int FRenderRow = -1;
  std::unique_ptr<corvane::TPdfPagePreviewRender> FRender;
  int FSlices = 0;
  bool FWaiting = false;
};
