// Painting in TPdfControl: the background bands, the page picture (kept, or drawn afresh at
// every paint), the overlays, border and shadow. The kept picture is drawn in slices through
// TPageRenderSlices; until it is complete the view shows the previous picture of the page
// scaled, or the page's background, and no overlays.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "control/page_render_slices.h"
#include "control/pdf_control.h"
#include "core/night_rendering.h"
#include "platform/pixel_memory.h"
#include "platform/startup_profile.h"

namespace corvane {

namespace {

constexpr int64_t MaxCachedPagePixels = 0x870000;
constexpr TColor SelectionColor = 0x00FE8E32;
constexpr TColor HighlightColor = 0x00328EFE;
constexpr int OverlayAlpha = 127;

// A picture whose memory is quick to fault in on its first drawing; null when there is no room.
QImage NewPicture(int Width, int Height) {
  if (Width <= 0 || Height <= 0) return QImage();
  const qsizetype stride = qsizetype{Width} * 4;
  try {
    auto memory = std::make_unique<TPixelMemory>(static_cast<size_t>(stride) * Height);
    QImage image(
        memory->Data(), Width, Height, stride, QImage::Format_ARGB32_Premultiplied,
        [](void* Memory) { std::unique_ptr<TPixelMemory>(static_cast<TPixelMemory*>(Memory)); },
        memory.get());
    // A null image took nothing over.
    if (!image.isNull()) memory.release();
    return image;
  } catch (const std::bad_alloc&) {
    return QImage();
  }
}

// Fills (Left, Top)-(Right, Bottom); an empty or inverted band draws nothing.
void FillBand(QPainter& Target, int Left, int Top, int Right, int Bottom, const QColor& Color) {
  if (Right <= Left || Bottom <= Top) return;
  Target.fillRect(QRect(Left, Top, Right - Left, Bottom - Top), Color);
}

QRect ToQRect(const TRect& R) {
  return QRect(R.Left, R.Top, R.Width(), R.Height());
}

// PDFium takes 0x00RRGGBB; the colour value is 0x00BBGGRR.
uint32_t ToPdfiumRgb(uint32_t Rgb) {
  return ((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | ((Rgb >> 16) & 0xFF);
}

QColor FromPdfiumArgb(uint32_t Argb) {
  return QColor((Argb >> 16) & 0xFF, (Argb >> 8) & 0xFF, Argb & 0xFF);
}

}  // namespace

void TPdfControl::InvalidatePage() {
  FRenderedPageIndex = -1;
  // What the page shows may have changed under the render in progress.
  FRenderSlices->Abandon();
  viewport()->update(ToQRect(GetPageRect()));
}

void TPdfControl::paintEvent(QPaintEvent* Event) {
  QPainter painter(viewport());
  QRegion region = Event->region();
  struct TCanvasScope {
    TPdfControl& Control;
    ~TCanvasScope() {
      Control.FCanvas = nullptr;
      Control.FPaintRegion = nullptr;
    }
  } scope{*this};
  FCanvas = &painter;
  FPaintRegion = &region;
  Paint();
}

void TPdfControl::FillBackground(QPainter& Target, const QRect& R) {
  Target.fillRect(R, ColorToQColor(FColor));
}

void TPdfControl::Paint() {
  QPainter& target = *FCanvas;
  const int width = this->width();
  const int height = this->height();

  if (!HasCurrentPage()) {
    FRenderSlices->Abandon();
    FPageBitmap = QImage();
    FillBackground(target, QRect(0, 0, width, height));
    DrawPageBorderAndShadow(target);
    if (OnPaint) OnPaint(*this);
    return;
  }

  const int64_t area = int64_t{FDrawWidth} * FDrawHeight;
  const bool directDraw =
      !FBufferedPageDraw || (area > int64_t{width} * height && area > MaxCachedPagePixels);

  const QColor background = ColorToQColor(FColor);
  const int x = FDrawX;
  const int y = FDrawY;
  const int w = FDrawWidth;
  const int h = FDrawHeight;
  FillBand(target, 0, 0, width, y, background);
  FillBand(target, 0, y, x, y + h, background);
  FillBand(target, x + w, y, width, y + h, background);
  FillBand(target, 0, y + h, width, height, background);

  TPdfPage& page = *GetCurrentPage();
  if (DrawPage(target, page, directDraw)) {
    static bool painted = false;
    TStartupProfile::MarkOnce(painted, "page-painted");
    // Over the complete picture only: a stand-in would show them in the wrong place.
    if (FSelectionActive) DrawSelection(target, page);
    DrawFormOutputSelectedRects(target, page);
    DrawHighlightText(target, page);
  }
  DrawPageBorderAndShadow(target);
  if (OnPaint) OnPaint(*this);
}

bool TPdfControl::DrawPage(QPainter& Target, TPdfPage& Page, bool DirectDraw) {
  const qreal dpr = viewport()->devicePixelRatioF();
  if (DirectDraw) {
    FRenderSlices->Abandon();
    FPageBitmap = QImage();
    FRenderedPageIndex = -1;
    // Only the part of the page inside the area being painted is drawn, in place.
    const QRect part = FPaintRegion->boundingRect() &
                       QRect(FDrawX, FDrawY, FDrawWidth, FDrawHeight) & viewport()->rect();
    if (part.isEmpty()) return true;
    QImage image = NewPicture(qRound(part.width() * dpr), qRound(part.height() * dpr));
    if (image.isNull()) return true;
    image.setDevicePixelRatio(dpr);
    DrawPageContent(image, qRound((FDrawX - part.x()) * dpr), qRound((FDrawY - part.y()) * dpr),
                    Page);
    Target.drawImage(part.topLeft(), image);
    return true;
  }

  const QSize size(qRound(FDrawWidth * dpr), qRound(FDrawHeight * dpr));
  if (FPageBitmap.isNull() || FPageBitmap.size() != size) FRenderedPageIndex = -1;
  if (size.isEmpty()) {
    FRenderSlices->Abandon();
    FPageBitmap = QImage();
    return true;
  }
  if (FRenderedPageIndex != FPageIndex) {
    const TPageRenderKey key = RenderKey(size);
    // A render for what is shown now goes on; any other is abandoned by the new one.
    if (!FRenderSlices->Pending() || !(FRenderSlices->Key() == key)) {
      QImage picture = NewPicture(size.width(), size.height());
      if (picture.isNull()) {
        // Out of memory: no picture this time; the next paint tries again.
        FRenderSlices->Abandon();
        FPageBitmap = QImage();
        return true;
      }
      picture.setDevicePixelRatio(dpr);
      if (FDrawOptions.contains(proPrinting)) {
        // The printing path flattens the page first and cannot pause: drawn in one go.
        FRenderSlices->Abandon();
        FPageBitmap = std::move(picture);
        // Set first: a drawing that raises leaves a picture that counts as current.
        PictureComplete(key);
        DrawPageContent(FPageBitmap, 0, 0, Page);
      } else {
        ++FRenderCount;
        MarkRenderStart(size);
        FRenderSlices->Start(Page, std::move(picture), key, 0, 0, key.Background);
      }
    }
  }
  if (FRenderedPageIndex == FPageIndex) {
    Target.drawImage(QPoint(FDrawX, FDrawY), FPageBitmap);
    return true;
  }
  DrawStandIn(Target);
  return false;
}

TPageRenderKey TPdfControl::RenderKey(const QSize& Size) const {
  const bool night = FNightReading && !FDrawOptions.contains(proPrinting);
  return {FPageIndex, Size, FRotation, FDrawOptions, night ? 0u : ToPdfiumRgb(PageBackgroundRgb()),
          night};
}

bool TPdfControl::SlowDrawing() const {
  return FRenderSlices->Slow();
}

uint32_t TPdfControl::PageBackgroundRgb() const {
  return ColorToRGB(FPageColor == clDefault ? FColor : FPageColor);
}

void TPdfControl::PictureComplete(const TPageRenderKey& Key) {
  FRenderedPageIndex = Key.PageIndex;
  FPicturePageIndex = Key.PageIndex;
  FPictureRotation = Key.Rotation;
}

void TPdfControl::RenderSliceComplete(QImage Picture, const TPageRenderKey& Key) {
  FPageBitmap = std::move(Picture);
  PictureComplete(Key);
  // Inside a paint the picture is shown by that paint.
  if (!FCanvas) viewport()->update(ToQRect(GetPageRect()));
}

void TPdfControl::DrawStandIn(QPainter& Target) {
  const QRect page(FDrawX, FDrawY, FDrawWidth, FDrawHeight);
  if (!FPageBitmap.isNull() && FPicturePageIndex == FPageIndex && FPictureRotation == FRotation) {
    // The previous picture of this page, in its new size.
    Target.drawImage(page, FPageBitmap);
    return;
  }
  const bool night = FNightReading && !FDrawOptions.contains(proPrinting);
  const uint32_t rgb = PageBackgroundRgb();
  Target.fillRect(page, night ? FromPdfiumArgb(NightColors.Background)
                              : QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

void TPdfControl::MarkRenderStart(const QSize& Size) {
  if (!TStartupProfile::Enabled()) return;
  char step[64];
  std::snprintf(step, sizeof step, "render-start:%dx%d", Size.width(), Size.height());
  TStartupProfile::Mark(step);
}

void TPdfControl::DrawPageContent(QImage& Image, int X, int Y, TPdfPage& Page) {
  const uint32_t background = PageBackgroundRgb();
  const qreal dpr = Image.devicePixelRatio();
  const int width = qRound(FDrawWidth * dpr);
  const int height = qRound(FDrawHeight * dpr);
  MarkRenderStart(QSize(width, height));
  if (FDrawOptions.contains(proPrinting)) {
    // The printing path of the page paints no background of its own.
    const QRect r = QRect(X, Y, width, height) & Image.rect();
    const QRgb pixel = qRgb(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
    for (int row = r.top(); row <= r.bottom(); ++row) {
      QRgb* line = reinterpret_cast<QRgb*>(Image.scanLine(row));
      std::fill(line + r.left(), line + r.right() + 1, pixel);
    }
  }
  // The image's own memory is the PDFium bitmap: B, G, R, A bytes on little-endian.
  const TPdfPixelTarget target{Image.bits(), Image.width(), Image.height(),
                               static_cast<int>(Image.bytesPerLine())};
  ++FRenderCount;
  if (FNightReading && !FDrawOptions.contains(proPrinting))
    DrawPageAtNight(Page, target, X, Y, width, height, FRotation, FDrawOptions);
  else
    Page.Draw(target, X, Y, width, height, FRotation, FDrawOptions, ToPdfiumRgb(background));
}

void TPdfControl::DrawSelection(QPainter& Target, TPdfPage& Page) {
  const int n = Page.GetTextRectCount(SelStart(), SelLength());
  if (n <= 0) return;
  TPdfRectArray rects;
  rects.reserve(n);
  for (int i = 0; i < n; ++i) rects.push_back(Page.GetTextRect(i));
  DrawAlphaRects(Target, Page, rects, SelectionColor);
}

void TPdfControl::DrawFormOutputSelectedRects(QPainter& Target, TPdfPage& Page) {
  DrawAlphaRects(Target, Page, FFormOutputSelectedRects, SelectionColor);
}

void TPdfControl::DrawHighlightText(QPainter& Target, TPdfPage& Page) {
  DrawAlphaRects(Target, Page, FHighlightTextRects, HighlightColor);
}

void TPdfControl::DrawAlphaRects(QPainter& Target, TPdfPage& Page, const TPdfRectArray& Rects,
                                 TColor Color) {
  if (Rects.empty()) return;
  QColor c = ColorToQColor(Color);
  c.setAlpha(OverlayAlpha);
  for (const TPdfRect& rect : Rects) {
    const QRect r = ToQRect(PageRectToDeviceRect(Page, rect, true));
    if (FPaintRegion && !FPaintRegion->intersects(r)) continue;
    Target.fillRect(r, c);
  }
}

void TPdfControl::DrawPageBorderAndShadow(QPainter& Target) {
  const int x = FDrawX;
  const int y = FDrawY;
  const int w = FDrawWidth;
  const int h = FDrawHeight;
  if (FPageBorderColor != clNone) {
    const QColor c = ColorToQColor(FPageBorderColor);
    FillBand(Target, x, y, x + w, y + 1, c);
    FillBand(Target, x, y, x + 1, y + h, c);
    FillBand(Target, x + w - 1, y, x + w, y + h, c);
    FillBand(Target, x, y + h - 1, x + w, y + h, c);
  }
  const int s = FPageShadowSize;
  if (FPageShadowColor != clNone && s > 0) {
    const QColor c = ColorToQColor(FPageShadowColor);
    FillBand(Target, x + w, y + s, x + w + s, y + h + s, c);
    FillBand(Target, x + s, y + h, x + w + s, y + h + s, c);
  }
}

}  // namespace corvane
