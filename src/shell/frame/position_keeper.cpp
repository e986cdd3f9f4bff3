#include "shell/frame/position_keeper.h"

#include <QDateTime>
#include <QEvent>
#include <QScrollBar>
#include <cmath>

#include "control/pdf_control.h"
#include "shell/reading/side_pane.h"

using corvane::TPdfControl;

namespace {

const char* const KeeperProperty = "corvanePositionKeeper";

double Fraction(int Offset, int Extent) {
  return Extent > 0 && Offset > 0 ? std::min(1.0, static_cast<double>(Offset) / Extent) : 0.0;
}

}  // namespace

TPositionKeeper::TPositionKeeper(QObject* Parent, TPositionStore& Store, TPdfControl& Control,
                                 const QString& Path, std::optional<int> InitialPage)
    : QObject(Parent), FStore(Store), FControl(Control), FPath(Path) {
  if (Parent != nullptr) {
    Parent->setProperty(KeeperProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    Parent->installEventFilter(this);
  }
  if (const std::optional<TViewPosition> saved = Store.Find(Path)) {
    FPosition = *saved;
    ++FApplying;
    Control.SetRotation(saved->Rotation);
    Control.SetZoomPercentage(saved->Zoom);
    Control.SetScaleMode(saved->ScaleMode);
    Control.SetNightReading(saved->Night);
    // The view clamps the page to the document's length.
    Control.SetPageIndex(InitialPage.value_or(saved->Page));
    --FApplying;
    FScrollPending = !InitialPage && (saved->ScrollX > 0 || saved->ScrollY > 0);
    ApplyScroll();
  } else if (InitialPage) {
    Control.SetPageIndex(*InitialPage);
  }
  FPosition.Opened = QDateTime::currentMSecsSinceEpoch();
  Capture();
  connect(&Control, &TPdfControl::ViewChanged, this, [this] { ViewChanged(); });
  for (QScrollBar* bar : {Control.horizontalScrollBar(), Control.verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, [this] { Scrolled(); });
}

TPositionKeeper* TPositionKeeper::Attach(QObject& Window, TPdfControl& Control, const QString& Path,
                                         std::optional<int> InitialPage) {
  TPositionStore* store = TPositionStore::Instance();
  if (store == nullptr) return nullptr;
  return new TPositionKeeper(&Window, *store, Control, Path, InitialPage);
}

TPositionKeeper* TPositionKeeper::Of(const QObject* Window) {
  if (Window == nullptr) return nullptr;
  return dynamic_cast<TPositionKeeper*>(Window->property(KeeperProperty).value<QObject*>());
}

void TPositionKeeper::FollowSidePane(TSidePane& Pane) {
  FSidePane = &Pane;
  if (const std::optional<TRememberedSidePane>& remembered = FPosition.SidePane) {
    Pane.SetTab(remembered->Tab == QLatin1String("pages")   ? sptPages
                : remembered->Tab == QLatin1String("marks") ? sptMarks
                                                            : sptOutline);
    if (remembered->Width > 0) Pane.SetPaneWidth(remembered->Width);
    Pane.SetOpen(remembered->Open);
  }
  Pane.OnUserChange = [keeper = QPointer<TPositionKeeper>(this)] {
    if (keeper) keeper->Capture();
  };
  Capture();
}

TViewPosition TPositionKeeper::Current() const {
  TViewPosition p = FPosition;
  p.Page = FControl.PageIndex();
  p.ScaleMode = FControl.ScaleMode();
  p.Zoom = FControl.ZoomPercentage();
  p.Rotation = FControl.Rotation();
  p.Night = FControl.NightReading();
  if (!FScrollPending) {
    // The bars, not the page rectangle: their signal comes before the page follows them.
    const corvane::TRect page = FControl.GetPageRect();
    p.ScrollX = Fraction(FControl.horizontalScrollBar()->value(), page.Right - page.Left);
    p.ScrollY = Fraction(FControl.verticalScrollBar()->value(), page.Bottom - page.Top);
  }
  if (FSidePane)
    p.SidePane = TRememberedSidePane{FSidePane->IsOpen(),
                                     FSidePane->Tab() == sptPages   ? QStringLiteral("pages")
                                     : FSidePane->Tab() == sptMarks ? QStringLiteral("marks")
                                                                    : QStringLiteral("outline"),
                                     FSidePane->PaneWidth()};
  return p;
}

void TPositionKeeper::Capture() {
  // A view whose document failed to load or was closed has nothing to remember.
  if (FControl.PageCount() == 0) return;
  const TViewPosition current = Current();
  if (current == FPosition && FStored) return;
  FStored = true;
  FPosition = current;
  FPosition.Used = QDateTime::currentMSecsSinceEpoch();
  FStore.Remember(FPath, FPosition);
}

bool TPositionKeeper::eventFilter(QObject* Watched, QEvent* Event) {
  // The window closes: its last position goes to disk now rather than with the timer.
  if (Event->type() == QEvent::Close && Watched == parent()) FStore.SaveIfChanged();
  return QObject::eventFilter(Watched, Event);
}

void TPositionKeeper::ViewChanged() {
  if (FApplying > 0) return;
  if (FScrollPending && FControl.PageIndex() == FPosition.Page)
    ApplyScroll();
  else
    FScrollPending = false;
  Capture();
}

void TPositionKeeper::Scrolled() {
  if (FApplying > 0) return;
  FScrollPending = false;
  Capture();
}

void TPositionKeeper::ApplyScroll() {
  if (!FScrollPending) return;
  const corvane::TRect page = FControl.GetPageRect();
  ++FApplying;
  FControl.ScrollContentTo(
      static_cast<int>(std::lround(FPosition.ScrollX * (page.Right - page.Left))),
      static_cast<int>(std::lround(FPosition.ScrollY * (page.Bottom - page.Top))), false);
  --FApplying;
}
