#include "shell/reading/page_status.h"

#include <QMdiSubWindow>
#include <QTimer>

#include "control/pdf_control.h"
#include "shell/reading/view_zoom.h"

using corvane::TPdfControl;

TPageStatus::TPageStatus(QMdiArea& Area, QStatusBar& Bar) : QObject(&Bar), FArea(Area) {
  auto label = [&Bar](const char* Name, int MinimumWidth) {
    auto* l = new QLabel(&Bar);
    l->setObjectName(QString::fromLatin1(Name));
    l->setMinimumWidth(MinimumWidth);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Bar.addPermanentWidget(l);
    return l;
  };
  FDrawing = label("StatusDrawing", 0);
  FPage = label("StatusPage", 110);
  FZoom = label("StatusZoom", 50);
  // A new window becomes active before its view exists: look again once it is made.
  connect(&Area, &QMdiArea::subWindowActivated, this, [this] {
    Refresh();
    QTimer::singleShot(0, this, [this] { Refresh(); });
  });
}

void TPageStatus::Refresh() {
  QMdiSubWindow* window = FArea.activeSubWindow();
  if (window == nullptr) window = FArea.currentSubWindow();
  TPdfControl* control = window ? window->findChild<TPdfControl*>() : nullptr;
  if (control != FControl) {
    QObject::disconnect(FWatch);
    QObject::disconnect(FWatchDrawing);
    FControl = control;
    if (control != nullptr) {
      FWatch = connect(control, &TPdfControl::ViewChanged, this, [this] { Show(); });
      FWatchDrawing = connect(control, &TPdfControl::SlowDrawingChanged, this, [this] { Show(); });
    }
  }
  Show();
}

QString TPageStatus::PageText(int PageIndex, int PageCount) {
  if (PageCount <= 0) return QString();
  return QStringLiteral("ページ %1 / %2").arg(PageIndex + 1).arg(PageCount);
}

void TPageStatus::Show() {
  QString page;
  QString zoom;
  QString drawing;
  if (TPdfControl* control = FControl.data()) {
    if (control->SlowDrawing()) drawing = QStringLiteral("描画中…");
    page = PageText(control->PageIndex(), control->PageCount());
    if (const int percent = ShownZoomPercent(*control); percent > 0 && !page.isEmpty())
      zoom = QStringLiteral("%1%").arg(percent);
  }
  FPage->setText(page);
  FPage->setAccessibleName(page);
  FZoom->setText(zoom);
  FZoom->setAccessibleName(zoom);
  FDrawing->setText(drawing);
  FDrawing->setAccessibleName(drawing);
}
