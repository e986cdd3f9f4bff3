#pragma once
// TPageStatus: the right end of the frame's status bar, showing the page ("ページ 3 / 120")
// and the zoom of the active document window, and "描画中…" while its page is slow to draw. It
// follows page changes, zoom, rotation and resizing of that window's view and the switching between
// windows; the hints keep the rest of the bar.
#include <QLabel>
#include <QMdiArea>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStatusBar>

namespace corvane {
class TPdfControl;
}

class TPageStatus : public QObject {
 public:
  TPageStatus(QMdiArea& Area, QStatusBar& Bar);

  // Follows the active window's view, whichever it is now.
  void Refresh();
  QLabel* PageLabel() const { return FPage; }
  QLabel* ZoomLabel() const { return FZoom; }
  QLabel* DrawingLabel() const { return FDrawing; }

  // "ページ 3 / 120"; empty without pages.
  static QString PageText(int PageIndex, int PageCount);

 private:
  void Show();

  QMdiArea& FArea;
  QLabel* FPage;
  QLabel* FZoom;
  QLabel* FDrawing;
  QPointer<corvane::TPdfControl> FControl;
  QMetaObject::Connection FWatch;
  QMetaObject::Connection FWatchDrawing;
};
