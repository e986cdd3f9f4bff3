// TPdfControl: construction, properties, document binding, page layout, painting, scrolling
// and page navigation.
#include "control/pdf_control.h"

#include <exception>

#include <QApplication>
#include <QPalette>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>

#include "control/caret_mode.h"
#include "control/link_focus.h"
#include "control/markup_tool.h"
#include "control/page_render_slices.h"
#include "control/pdf_control_accessible.h"
#include "control/timer_service.h"
#include "core/annotation.h"
#include "core/link.h"

namespace corvane {

namespace {

constexpr int LineStep = 25;
constexpr int AutoScrollPeriodMs = 50;

// Halves go to the even neighbour; results beyond int are clamped.
int RoundHalfEven(double Value) {
  double r = std::round(Value);
  if (std::fabs(Value - std::trunc(Value)) == 0.5) r = 2.0 * std::round(Value / 2.0);
  return static_cast<int>(
      std::clamp(r, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int ClampToInt(int64_t Value) {
  return static_cast<int>(std::clamp<int64_t>(Value, INT_MIN, INT_MAX));
}

void ClearDocumentEvents(TPdfDocument& Document) {
  Document.OnFormInvalidate = nullptr;
  Document.OnFormOutputSelectedRect = nullptr;
  Document.OnFormGetCurrentPage = nullptr;
  Document.OnFormFieldFocus = nullptr;
  Document.OnExecuteNamedAction = nullptr;
}

// Runs Load, then After also when Load raises; the exception goes on.
template <typename TLoad, typename TAfter>
void LoadThen(TLoad&& Load, TAfter&& After) {
  try {
    Load();
  } catch (...) {
    After();
    throw;
  }
  After();
}

}  // namespace

// ---------------------------------------------------------------------------
// Colours and modifiers.

uint32_t ColorToRGB(TColor Color) {
  if ((Color & 0xFF000000u) != 0x80000000u) return Color & 0xFFFFFFu;
  // Windows system colour indices, resolved through the application palette.
  const QPalette pal = QApplication::palette();
  QPalette::ColorRole role = QPalette::Window;
  switch (Color & 0xFFu) {
    case 5:  // COLOR_WINDOW
      role = QPalette::Base;
      break;
    case 7:  // COLOR_MENUTEXT
    case 9:  // COLOR_CAPTIONTEXT
      role = QPalette::WindowText;
      break;
    case 8:  // COLOR_WINDOWTEXT
      role = QPalette::Text;
      break;
    case 12:  // COLOR_APPWORKSPACE
      role = QPalette::Dark;
      break;
    case 13:  // COLOR_HIGHLIGHT
      role = QPalette::Highlight;
      break;
    case 14:  // COLOR_HIGHLIGHTTEXT
      role = QPalette::HighlightedText;
      break;
    case 15:  // COLOR_BTNFACE
      role = QPalette::Button;
      break;
    case 16:  // COLOR_BTNSHADOW
      role = QPalette::Mid;
      break;
    case 18:  // COLOR_BTNTEXT
      role = QPalette::ButtonText;
      break;
    case 20:  // COLOR_BTNHIGHLIGHT
      role = QPalette::Light;
      break;
    default:
      break;
  }
  const QColor c = pal.color(role);
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

QColor ColorToQColor(TColor Color) {
  const uint32_t rgb = ColorToRGB(Color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState s;
  if (Modifiers & Qt::ShiftModifier) s.insert(ssShift);
  if (Modifiers & Qt::AltModifier) s.insert(ssAlt);
  if (Modifiers & Qt::ControlModifier) s.insert(ssCtrl);
  if (Buttons & Qt::LeftButton) s.insert(ssLeft);
  if (Buttons & Qt::RightButton) s.insert(ssRight);
  if (Buttons & Qt::MiddleButton) s.insert(ssMiddle);
  return s;
}

// ---------------------------------------------------------------------------
// Construction.

TPdfControl::TPdfControl(QWidget* AOwner) : QAbstractScrollArea(AOwner) {
  EnsureQtTimerService();
  InstallPdfControlAccessible();
  setFrameShape(QFrame::NoFrame);
  // The view paints every pixel itself; Qt's backing store is its double buffer.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
    QScrollBar* bar = Bar(o);
    bar->setSingleStep(LineStep);
    bar->setRange(0, 0);
    // Every bar command goes through ScrollContent, as the keyboard and the wheel do.
    connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, o](int Action) { ScrollBarAction(o, Action); });
    bar->installEventFilter(this);
  }

  FRenderSlices = std::make_unique<TPageRenderSlices>();
  FRenderSlices->OnComplete = [this](QImage Picture, const TPageRenderKey& Key) {
    RenderSliceComplete(std::move(Picture), Key);
  };
  FRenderSlices->OnAbandoned = [this] { viewport()->update(); };
  connect(FRenderSlices.get(), &TPageRenderSlices::SlowChanged, this,
          &TPdfControl::SlowDrawingChanged);
  FDocument = std::make_unique<TPdfDocument>();
  HookDocumentEvents();
  FMarkupTool = std::make_unique<TMarkupTool>(*this);

  setFocusPolicy(Qt::StrongFocus);
  resize(130, 180);
  FCaretMode = std::make_unique<TCaretMode>(*this);
  FLinkFocus = std::make_unique<TLinkFocus>(*this);
  InstallToolFilters();
}

void TPdfControl::InstallToolFilters() {
  // Who sees a key or a click first, whatever order the tools are made in: the link focus
  // (Tab, Enter and Esc while a link has the frame), caret mode (F7, the arrows, Esc), the
  // mark tool (Esc leaves pen mode), then the view itself, which hands keys to a focused form
  // field before its own keys. A new tool takes its place in this list.
  const std::array<QObject*, 3> order{FLinkFocus.get(), FCaretMode.get(), FMarkupTool.get()};
  // Qt asks the filter installed last first.
  for (auto tool = order.rbegin(); tool != order.rend(); ++tool) {
    installEventFilter(*tool);
    viewport()->installEventFilter(*tool);
  }
}

TPdfControl::~TPdfControl() {
  // Gone before the document below is closed and freed: its filters and slots read it.
  FMarkupTool.reset();
  StopScrollTimer();
  FTrippleClickTimer.stop();
  // Ended before the page it draws goes.
  FRenderSlices->Abandon();
  FPageBitmap = QImage();
  FWebLinkInfo.reset();
  FHighlightTexts.reset();
  // The document raises form events while it closes; the control is half gone by then.
  ClearDocumentEvents(*FDocument);
  FDocument.reset();
}

// ---------------------------------------------------------------------------
// Document binding.

void TPdfControl::LoadFromCustom(TPdfDocumentCustomReadProc ReadFunc, uint32_t Size, void* Param,
                                 const std::string& Password) {
  LoadThen([&] { FDocument->LoadFromCustom(std::move(ReadFunc), Size, Param, Password); },
           [this] { DocumentLoaded(); });
}

void TPdfControl::LoadFromActiveStream(TStream* Stream, const std::string& Password) {
  LoadThen([&] { FDocument->LoadFromActiveStream(Stream, Password); },
           [this] { DocumentLoaded(); });
}

void TPdfControl::LoadFromActiveBuffer(const void* Buffer, int64_t Size,
                                       const std::string& Password) {
  LoadThen([&] { FDocument->LoadFromActiveBuffer(Buffer, Size, Password); },
           [this] { DocumentLoaded(); });
}

void TPdfControl::LoadFromBytes(std::shared_ptr<const std::vector<uint8_t>> Bytes,
                                const std::string& Password) {
  LoadThen([&] { FDocument->LoadFromBytes(std::move(Bytes), Password); },
           [this] { DocumentLoaded(); });
}

void TPdfControl::LoadFromBytes(std::shared_ptr<const std::vector<uint8_t>> Bytes, int Index,
                                int Count, const std::string& Password) {
  LoadThen([&] { FDocument->LoadFromBytes(std::move(Bytes), Index, Count, Password); },
           [this] { DocumentLoaded(); });
}

void TPdfControl::LoadFromStream(TStream& Stream, const std::string& Password) {
  LoadThen([&] { FDocument->LoadFromStream(Stream, Password); }, [this] { DocumentLoaded(); });
}

void TPdfControl::LoadFromFile(const QString& FileName, const std::string& Password,
                               TPdfDocumentLoadOption LoadOption) {
  LoadThen([&] { FDocument->LoadFromFile(FileName.toStdString(), Password, LoadOption); },
           [this] { DocumentLoaded(); });
}

void TPdfControl::DocumentLoaded() {
  FPageIndex = 0;
  const std::exception_ptr unreadable =
      FDocument->PageCount() > 0 ? ProbePage(0) : std::exception_ptr();
  PageContentChanged(false);
  if (unreadable) std::rethrow_exception(unreadable);
}

void TPdfControl::Close() {
  FDocument->Close();
  FPageIndex = 0;
  FUnreadablePage = -1;
  FFormFieldFocused = false;
  PageContentChanged(true);
}

void TPdfControl::OpenWithDocument(std::unique_ptr<TPdfDocument> Document) {
  Close();
  if (!Document) return;
  ClearDocumentEvents(*FDocument);
  FDocument = std::move(Document);
  HookDocumentEvents();
  // Lay out page 0 of the new document now: a jump to page 0 afterwards finds the same
  // index and would leave the previous document's page rectangle in place.
  PageContentChanged(true);
}

void TPdfControl::HookDocumentEvents() {
  TPdfDocument& d = *FDocument;
  d.OnFormInvalidate = [this](TPdfDocument& Doc, TPdfPage& Page, const TPdfRect& R) {
    HandleFormInvalidate(Doc, Page, R);
  };
  d.OnFormOutputSelectedRect = [this](TPdfDocument& Doc, TPdfPage& Page, const TPdfRect& R) {
    HandleFormOutputSelectedRect(Doc, Page, R);
  };
  d.OnFormGetCurrentPage = [this](TPdfDocument& Doc, TPdfPage*& Page) {
    HandleFormGetCurrentPage(Doc, Page);
  };
  d.OnFormFieldFocus = [this](TPdfDocument& Doc, const char16_t* Value, int ValueLen,
                              bool FieldFocused) {
    HandleFormFieldFocus(Doc, Value, ValueLen, FieldFocused);
  };
  d.OnExecuteNamedAction = [this](TPdfDocument& Doc, TPdfNamedActionType Action) {
    HandleExecuteNamedAction(Doc, Action);
  };
}

void TPdfControl::PageContentChanged(bool SuppressEvent) {
  FSelStartCharIndex = 0;
  FSelStopCharIndex = 0;
  FSelectionActive = false;
  UpdateHighlightTextRects();
  UpdateWebLinkInfo();
  UpdateView();
  emit PageReplaced();
  if (!SuppressEvent) DoPageChange();
}

void TPdfControl::UpdateView() {
  FRenderedPageIndex = -1;
  // A page turn, zoom or rotation: the picture being drawn is not wanted any more.
  FRenderSlices->Abandon();
  UpdatePageLayout();
  viewport()->update();
  emit ViewChanged();
}

void TPdfControl::DoPageChange() {
  if (OnPageChange) OnPageChange(*this);
}

bool TPdfControl::HasCurrentPage() const {
  return FDocument->Active() && FPageIndex < FDocument->PageCount() &&
         FPageIndex != FUnreadablePage;
}

TPdfPage* TPdfControl::GetCurrentPage() {
  if (!HasCurrentPage()) return nullptr;
  try {
    return &FDocument->GetPage(FPageIndex);
  } catch (const EPdfException&) {
    // Said once; from then on the view shows no page, rather than raising from every paint.
    FUnreadablePage = FPageIndex;
    throw;
  }
}

int TPdfControl::PageCount() const {
  return FDocument->Active() ? FDocument->PageCount() : 0;
}

// ---------------------------------------------------------------------------
// Properties.

void TPdfControl::SetScaleMode(TPdfControlScaleMode Value) {
  if (Value == FScaleMode) return;
  FScaleMode = Value;
  UpdateView();
}

void TPdfControl::SetZoomPercentage(int Value) {
  Value = std::clamp(Value, 1, 10000);
  if (Value == FZoomPercentage) return;
  FZoomPercentage = Value;
  UpdateView();
}

void TPdfControl::SetPageColor(TColor Value) {
  if (Value == FPageColor) return;
  FPageColor = Value;
  InvalidatePage();
}

void TPdfControl::SetRotation(TPdfPageRotation Value) {
  if (Value == FRotation) return;
  FRotation = Value;
  UpdateView();
}

void TPdfControl::SetDrawOptions(TPdfPageRenderOptions Value) {
  if (Value == FDrawOptions) return;
  FDrawOptions = Value;
  InvalidatePage();
}

void TPdfControl::SetNightReading(bool Value) {
  if (Value == FNightReading) return;
  FNightReading = Value;
  InvalidatePage();
}

void TPdfControl::SetPageBorderColor(TColor Value) {
  if (Value == FPageBorderColor) return;
  FPageBorderColor = Value;
  InvalidatePage();
}

// The shadow settings change the draw size, so they lay the page out again at once rather
// than leaving the old size until the next resize or page change.
void TPdfControl::SetPageShadowColor(TColor Value) {
  if (Value == FPageShadowColor) return;
  FPageShadowColor = Value;
  UpdateView();
}

void TPdfControl::SetPageShadowSize(int Value) {
  if (Value == FPageShadowSize) return;
  FPageShadowSize = Value;
  UpdateView();
}

void TPdfControl::SetPageShadowPadding(int Value) {
  if (Value == FPageShadowPadding) return;
  FPageShadowPadding = Value;
  UpdateView();
}

void TPdfControl::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (FPageColor == clDefault)
    UpdateView();
  else
    viewport()->update();
}

void TPdfControl::SetPageIndex(int Value) {
  ChangePageIndex(Value, false, false);
}

// ---------------------------------------------------------------------------
// Scroll bars in the Windows model.

QScrollBar* TPdfControl::Bar(Qt::Orientation Orientation) const {
  return Orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
}

bool TPdfControl::HasHorzScrollBar() const {
  return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

bool TPdfControl::HasVertScrollBar() const {
  return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

int TPdfControl::ScrollBarExtent() const {
  // What QAbstractScrollArea reserves for a bar.
  return verticalScrollBar()->sizeHint().width();
}

bool TPdfControl::GetScrollInfo(Qt::Orientation Orientation, TScrollInfo& Info) const {
  if (!(Orientation == Qt::Horizontal ? HasHorzScrollBar() : HasVertScrollBar())) return false;
  const QScrollBar* bar = Bar(Orientation);
  Info.Page = bar->pageStep();
  Info.Max = bar->maximum() + Info.Page - 1;
  Info.Pos = bar->value();
  Info.TrackPos = bar->sliderPosition();
  return true;
}

void TPdfControl::SetScrollInfo(Qt::Orientation Orientation, int Max, int Page) {
  QScrollBar* bar = Bar(Orientation);
  ++FOwnScrollChange;
  bar->setPageStep(Page);
  bar->setRange(0, std::max(0, ClampToInt(int64_t{Max} - Page + 1)));
  if (Orientation == Qt::Horizontal)
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  else
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  --FOwnScrollChange;
}

void TPdfControl::HideScrollBar(Qt::Orientation Orientation) {
  if (Orientation == Qt::Horizontal)
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  else
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->update();
}

int TPdfControl::SetScrollPos(Qt::Orientation Orientation, int64_t Pos) {
  QScrollBar* bar = Bar(Orientation);
  ++FOwnScrollChange;
  bar->setValue(ClampToInt(std::clamp<int64_t>(Pos, bar->minimum(), bar->maximum())));
  --FOwnScrollChange;
  return bar->value();
}

// ---------------------------------------------------------------------------
// Page layout.

void TPdfControl::CalcDrawSize(int W, int H, double PageW, double PageH, int ResX, int ResY,
                               int& DW, int& DH) const {
  switch (FScaleMode) {
    case smFitAuto:
      DW = RoundHalfEven(H * (PageW / PageH));
      DH = H;
      if (DW > W) {
        DW = W;
        DH = RoundHalfEven(W * (PageH / PageW));
      }
      break;
    case smFitWidth:
      DW = W;
      DH = RoundHalfEven(W * (PageH / PageW));
      break;
    case smFitHeight:
      DW = RoundHalfEven(H * (PageW / PageH));
      DH = H;
      break;
    case smZoom: {
      const double zoom = FZoomPercentage / 100.0;
      DW = RoundHalfEven(PageW / 72.0 * ResX * zoom);
      DH = RoundHalfEven(PageH / 72.0 * ResY * zoom);
      break;
    }
  }
  if (FPageShadowColor != clNone && FPageShadowSize > 0 && FPageShadowPadding > 0) {
    DW -= FPageShadowPadding + FPageShadowSize;
    DH -= FPageShadowPadding + FPageShadowSize;
  }
}

void TPdfControl::UpdatePageLayout() {
  TPdfPage* page = GetCurrentPage();
  if (!page || !(page->Width() > 0) || !(page->Height() > 0)) return;

  double pageW = page->Width();
  double pageH = page->Height();
  int resX = logicalDpiX();
  int resY = logicalDpiY();
  if (FRotation == pr90Clockwise || FRotation == pr90CounterClockwide) {
    std::swap(pageW, pageH);
    std::swap(resX, resY);
  }

  const int barExtent = ScrollBarExtent();
  int w = width();
  int h = height();
  int dw = 0;
  int dh = 0;
  CalcDrawSize(w, h, pageW, pageH, resX, resY, dw, dh);
  const bool horzFirst = dw > w;
  if (horzFirst) {
    h -= horizontalScrollBar()->sizeHint().height();
    CalcDrawSize(w, h, pageW, pageH, resX, resY, dw, dh);
  }
  if (dh > h) {
    w -= barExtent;
    CalcDrawSize(w, h, pageW, pageH, resX, resY, dw, dh);
    // A zoomed page a little wider than the view less the vertical bar gets the horizontal
    // bar too; its height must come off the vertical page size, or the last rows of the page
    // could never be scrolled into view. (The zoom size does not depend on the view, so
    // nothing else changes.)
    if (!horzFirst && dw > w) h -= horizontalScrollBar()->sizeHint().height();
  }

  // Showing or hiding a bar resizes the viewport, which must not lay out again meanwhile.
  const bool wasInLayout = FInLayout;
  FInLayout = true;
  if (dw > w)
    SetScrollInfo(Qt::Horizontal, dw, w);
  else if (HasHorzScrollBar())
    HideScrollBar(Qt::Horizontal);
  if (dh > h)
    SetScrollInfo(Qt::Vertical, dh, h);
  else if (HasVertScrollBar())
    HideScrollBar(Qt::Vertical);
  FInLayout = wasInLayout;

  FDrawWidth = dw;
  FDrawHeight = dh;
  UpdatePagePosition();
}

void TPdfControl::UpdatePagePosition() {
  int w = width();
  int h = height();
  int xPos = 0;
  int yPos = 0;
  if (HasHorzScrollBar()) {
    h -= horizontalScrollBar()->sizeHint().height();
    xPos = horizontalScrollBar()->value();
  }
  if (HasVertScrollBar()) {
    w -= ScrollBarExtent();
    yPos = verticalScrollBar()->value();
  }
  const int x = std::max(0, (w - FDrawWidth) / 2);
  const int y = std::max(0, (h - FDrawHeight) / 2);
  FDrawX = x - xPos;
  FDrawY = y - yPos;
}

TRect TPdfControl::GetPageRect() const {
  return {FDrawX, FDrawY, FDrawX + FDrawWidth, FDrawY + FDrawHeight};
}

TPdfPoint TPdfControl::DeviceToPage(int DeviceX, int DeviceY) {
  if (TPdfPage* page = GetCurrentPage())
    return page->DeviceToPage(FDrawX, FDrawY, FDrawWidth, FDrawHeight, DeviceX, DeviceY, FRotation);
  return {};
}

TPdfRect TPdfControl::DeviceToPage(const TRect& DeviceRect) {
  if (TPdfPage* page = GetCurrentPage())
    return page->DeviceToPage(FDrawX, FDrawY, FDrawWidth, FDrawHeight, DeviceRect, FRotation);
  return TPdfRect::Empty();
}

TPoint TPdfControl::PageToDevice(double PageX, double PageY) {
  if (TPdfPage* page = GetCurrentPage())
    return page->PageToDevice(FDrawX, FDrawY, FDrawWidth, FDrawHeight, PageX, PageY, FRotation);
  return {};
}

TRect TPdfControl::PageToDevice(const TPdfRect& PageRect) {
  if (TPdfPage* page = GetCurrentPage())
    return page->PageToDevice(FDrawX, FDrawY, FDrawWidth, FDrawHeight, PageRect, FRotation);
  return {};
}

TRect TPdfControl::PageRectToDeviceRect(TPdfPage& Page, const TPdfRect& PageRect, bool Normalize) {
  TRect r = Page.PageToDevice(FDrawX, FDrawY, FDrawWidth, FDrawHeight, PageRect, FRotation);
  if (Normalize) {
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  }
  return r;
}

void TPdfControl::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  if (FInLayout) return;
  UpdatePageLayout();
  if (OnResize) OnResize(*this);
  emit ViewChanged();
}

// ---------------------------------------------------------------------------
// Scrolling.

bool TPdfControl::ScrollContent(int XOffset, int YOffset, bool /*Smooth*/) {
  // Qt composes scrolled pixels and pending paints in its backing store before anything
  // reaches the screen, so there is nothing to flush first and no animation to run.
  int dx = 0;
  int dy = 0;
  if (YOffset != 0 && HasVertScrollBar()) {
    const int old = verticalScrollBar()->value();
    dy = old - SetScrollPos(Qt::Vertical, int64_t{old} + YOffset);
  }
  if (XOffset != 0 && HasHorzScrollBar()) {
    const int old = horizontalScrollBar()->value();
    dx = old - SetScrollPos(Qt::Horizontal, int64_t{old} + XOffset);
  }
  if (dx == 0 && dy == 0) return false;
  UpdatePagePosition();
  // Moves the pixels and repaints only the uncovered strip, from the cached picture.
  viewport()->scroll(dx, dy);
  return true;
}

bool TPdfControl::ScrollContentTo(int X, int Y, bool Smooth) {
  const int64_t dx = HasHorzScrollBar() ? int64_t{X} - horizontalScrollBar()->value() : 0;
  const int64_t dy = HasVertScrollBar() ? int64_t{Y} - verticalScrollBar()->value() : 0;
  return ScrollContent(ClampToInt(dx), ClampToInt(dy), Smooth);
}

void TPdfControl::ScrollBarAction(Qt::Orientation Orientation, int Action) {
  QScrollBar* bar = Bar(Orientation);
  int step = 0;
  switch (Action) {
    case QAbstractSlider::SliderSingleStepSub:
      step = -LineStep;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      step = LineStep;
      break;
    case QAbstractSlider::SliderPageStepSub:
      step = -bar->pageStep();
      break;
    case QAbstractSlider::SliderPageStepAdd:
      step = bar->pageStep();
      break;
    case QAbstractSlider::SliderMove:
      step = bar->sliderPosition() - bar->value();
      break;
    default:  // to minimum, to maximum: like SB_TOP and SB_BOTTOM, nothing
      break;
  }
  // The bar has already moved its slider to where the action leads; put it back, so that
  // the position changes only through ScrollContent (which may be overridden).
  bar->setSliderPosition(bar->value());
  if (Orientation == Qt::Vertical)
    ScrollContent(0, step, FSmoothScroll);
  else
    ScrollContent(step, 0, FSmoothScroll);
}

void TPdfControl::scrollContentsBy(int dx, int dy) {
  // Positions the control sets itself are followed by its own code.
  if (FOwnScrollChange) return;
  UpdatePagePosition();
  viewport()->scroll(dx, dy);
}

bool TPdfControl::eventFilter(QObject* Watched, QEvent* Event) {
  // The wheel over a bar acts as over the page, as it does over a window's own bars.
  if (Event->type() == QEvent::Wheel &&
      (Watched == horizontalScrollBar() || Watched == verticalScrollBar())) {
    wheelEvent(static_cast<QWheelEvent*>(Event));
    return true;
  }
  return QAbstractScrollArea::eventFilter(Watched, Event);
}

void TPdfControl::wheelEvent(QWheelEvent* Event) {
  TShiftState shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
  int delta = Event->angleDelta().y();
  if (delta == 0) {
    // A sideways wheel or swipe scrolls like Shift with the vertical wheel.
    delta = Event->angleDelta().x();
    if (delta == 0) {
      Event->ignore();
      return;
    }
    shift.insert(ssShift);
  }
  Event->setAccepted(DoMouseWheel(shift, delta, Event->globalPosition().toPoint()));
}

bool TPdfControl::DoMouseWheel(TShiftState Shift, int WheelDelta, const QPoint& MousePos) {
  if (FAllowFormEvents && HasCurrentPage()) {
    const QPoint client = viewport()->mapFromGlobal(MousePos);
    const TPdfPoint pt = DeviceToPage(client.x(), client.y());
    // A form field that takes the wheel leaves the view where it is.
    if (GetCurrentPage()->FormEventMouseWheel(Shift, WheelDelta, pt.X, pt.Y)) return false;
  }
  if (Shift.contains(ssCtrl)) {
    if (FScaleMode != smZoom) return false;
    SetZoomPercentage(FZoomPercentage + (WheelDelta / 120) * 5);
    return true;
  }
  const int offset = WheelDelta == INT_MIN ? INT_MAX : -WheelDelta;
  const bool scrolled = Shift.contains(ssShift) ? ScrollContent(offset, 0, FSmoothScroll)
                                                : ScrollContent(0, offset, FSmoothScroll);
  if (scrolled || !FChangePageOnMouseScrolling) return true;
  // Nothing left to scroll that way: the wheel turns the page.
  if (WheelDelta < 0) {
    GotoNextPage(false);
  } else if (FPageIndex > 0) {
    GotoPrevPage(false);
    ScrollContentTo(0, INT_MAX, false);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Auto-scroll while a selection is dragged past the edge (timer 1).

void TPdfControl::StartScrollTimer() {
  if (!FScrollTimer || FScrollTimerActive) return;
  FAutoScrollTimer.start(AutoScrollPeriodMs, this);
  FScrollTimerActive = true;
}

void TPdfControl::StopScrollTimer() {
  if (!FScrollTimerActive) return;
  FAutoScrollTimer.stop();
  FScrollTimerActive = false;
}

void TPdfControl::AutoScrollTick() {
  if (!FMousePressed || !FScrollTimerActive) {
    StopScrollTimer();
    return;
  }
  // One axis per tick, the horizontal one first.
  int dx = 0;
  int dy = 0;
  if (FScrollMousePos.X < 0)
    dx = -LineStep;
  else if (FScrollMousePos.X >= width())
    dx = LineStep;
  else if (FScrollMousePos.Y < 0)
    dy = -LineStep;
  else if (FScrollMousePos.Y >= height())
    dy = LineStep;
  ScrollContent(dx, dy, FSmoothScroll);
}

void TPdfControl::timerEvent(QTimerEvent* Event) {
  if (Event->timerId() == FAutoScrollTimer.timerId())
    AutoScrollTick();
  else if (Event->timerId() == FTrippleClickTimer.timerId())
    TrippleClickTimerExpired();
  else
    QAbstractScrollArea::timerEvent(Event);
}

// ---------------------------------------------------------------------------
// Page navigation.

bool TPdfControl::ChangePageIndex(int Value, bool ScrollTransition, bool InverseScrollTransition) {
  const int count = PageCount();
  if (Value >= count) Value = count - 1;
  if (Value < 0) Value = 0;
  if (Value == FPageIndex) return false;
  const std::exception_ptr unreadable = ProbePage(Value);

  ClearSelection();
  // Release the page being left unless objects of its annotations are alive.
  if (FPageIndex >= 0 && FPageIndex < count && FDocument->IsPageLoaded(FPageIndex)) {
    TPdfPage& left = FDocument->GetPage(FPageIndex);
    if (!left.Annotations().AnnotationsLoaded()) left.Close();
  }

  const int old = FPageIndex;
  FPageIndex = Value;

  if (!ScrollTransition) {
    SetScrollPos(Qt::Vertical, 0);
    SetScrollPos(Qt::Horizontal, 0);
  } else {
    TScrollInfo info;
    if (GetScrollInfo(Qt::Vertical, info)) {
      // Forward lands at the top and back at the bottom, or the other way when inverted.
      const bool toBottom = (Value > old) == InverseScrollTransition;
      const int target = toBottom ? info.Max : 0;
      if (info.Pos != target) SetScrollPos(Qt::Vertical, target);
    } else {
      SetScrollPos(Qt::Vertical, 0);
    }
  }

  PageContentChanged(false);
  if (unreadable) std::rethrow_exception(unreadable);
  return true;
}

std::exception_ptr TPdfControl::ProbePage(int Index) {
  // A page that cannot be read is turned to all the same and shown as no page; its error is
  // raised once the turn is complete, instead of from every paint.
  FUnreadablePage = -1;
  try {
    FDocument->GetPage(Index);
  } catch (const EPdfException&) {
    FUnreadablePage = Index;
    return std::current_exception();
  }
  return nullptr;
}

bool TPdfControl::GotoNextPage(bool ScrollTransition) {
  if (FPageIndex >= PageCount() - 1) return false;
  ChangePageIndex(FPageIndex + 1, ScrollTransition, false);
  return true;
}

bool TPdfControl::GotoPrevPage(bool ScrollTransition) {
  if (FPageIndex <= 0) return false;
  ChangePageIndex(FPageIndex - 1, ScrollTransition, false);
  return true;
}

}  // namespace corvane
