#pragma once
// TThumbnailModel: the pages of a document as small pictures with their numbers, for a stock
// list view. PDFium runs on this thread only, so the pictures are drawn here, one page per
// turn of the event loop once it is idle, the rows the view shows first; a page turn or a key
// press waits for one small picture at most. The pictures kept have a fixed memory budget:
// the least recently shown go first.
#include <QAbstractListModel>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <list>
#include <unordered_map>

namespace corvane {
class TPdfDocument;
}

class TThumbnailModel : public QAbstractListModel {
 public:
  // The box every picture is drawn into, in pixels.
  static constexpr int BoxWidth = 112;
  static constexpr int BoxHeight = 150;
  // The pictures kept at most, in bytes.
  static constexpr qsizetype CacheBytes = 16 * 1024 * 1024;

  // Document must be open and outlive the model.
  explicit TThumbnailModel(corvane::TPdfDocument& Document, QObject* Parent = nullptr);

  int rowCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

  // The rows the view shows now; they are drawn first, nearest to First first.
  void SetVisibleRows(int First, int Last);
  // Holds the drawing back for Milliseconds (a page turn is under way).
  void Pause(int Milliseconds);
  bool HasPicture(int Row) const { return FCache.count(Row) != 0; }
  qsizetype CachedBytes() const { return FCachedBytes; }
  // Draws the next wanted picture now; false when none is wanted (tests).
  bool DrawNext();

 private:
  void Want(int Row) const;
  void Schedule() const;
  QImage Render(int Row);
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
};
