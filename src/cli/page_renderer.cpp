#include "cli/page_renderer.h"

#include <cmath>

#include "platform/errors.h"

namespace corvane::cli {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// PDFium addresses rows with 32-bit strides; stay well inside that.
constexpr int64_t kMaxSide = 65535;
constexpr int64_t kMaxBytes = int64_t{1} << 31;

int RoundPixels(double V) {
  return static_cast<int>(std::min<double>(std::llround(V), 1e9));
}

// A partly covered pixel counts, as other renderers count it; the tolerance keeps exact
// products (612 pt at 150 dpi) from gaining a pixel through rounding noise.
int CeilPixels(double V) {
  return static_cast<int>(std::min(std::ceil(V - 1e-6), 1e9));
}

}  // namespace

TPixelSize PagePixelSize(double WidthPt, double HeightPt, const TRenderSettings& Settings) {
  if (Settings.Rotate == pr90Clockwise || Settings.Rotate == pr90CounterClockwide)
    std::swap(WidthPt, HeightPt);
  if (Settings.Width <= 0 && Settings.Height <= 0)
    return {CeilPixels(WidthPt * Settings.Dpi / 72), CeilPixels(HeightPt * Settings.Dpi / 72)};
  TPixelSize size{Settings.Width, Settings.Height};
  if (size.Width <= 0 && HeightPt > 0) size.Width = RoundPixels(size.Height * WidthPt / HeightPt);
  if (size.Height <= 0 && WidthPt > 0) size.Height = RoundPixels(size.Width * HeightPt / WidthPt);
  return size;
}

void TPageRenderer::Prepare(TPixelSize Size, TPixelLayout Layout) {
  if (Size.Width < 1 || Size.Height < 1 || Size.Width > kMaxSide || Size.Height > kMaxSide ||
      int64_t{Size.Width} * Size.Height * 4 > kMaxBytes)
    throw Exception(Format("cannot render a page of %d x %d pixels", Size.Width, Size.Height));
  if (FBitmap && Size.Width == FSize.Width && Size.Height == FSize.Height && Layout == FLayout)
    return;
  FBitmap.reset();
  const bool rgb = Layout == TPixelLayout::Rgb;
  // PDFium wants rows on 4-byte boundaries.
  FStride = rgb ? (Size.Width * 3 + 3) & ~3 : Size.Width * 4;
  const size_t bytes = static_cast<size_t>(FStride) * Size.Height;
  if (bytes > FPixels.Size()) {
    FPixels = TPixelMemory();
    FPixels = TPixelMemory(bytes);
  }
  FBitmap = std::make_unique<TPdfBitmap>(Size.Width, Size.Height, rgb ? pbfBgr : pbfBgrx,
                                         FPixels.Data(), FStride);
  if (!FBitmap->Bitmap()) {
    FBitmap.reset();
    throw Exception(Format("cannot render a page of %d x %d pixels", Size.Width, Size.Height));
  }
  FSize = Size;
  FLayout = Layout;
}

TImageView TPageRenderer::Render(TPdfPage& Page, const TRenderSettings& Settings) {
  // Page.Width/Height are valid once the page is open; Handle() opens it.
  Page.Handle();
  const TPixelSize size = PagePixelSize(Page.Width(), Page.Height(), Settings);
  const bool printing = Settings.Options.contains(proPrinting);
  // The printing path draws into a 32-bit target only.
  Prepare(size, printing ? TPixelLayout::Bgrx : FPreferred);
  if (printing) {
    // The printing path paints no background of its own.
    FBitmap->FillRect(0, 0, size.Width, size.Height, 0xFF000000u | kWhite);
    const TPdfPixelTarget target{FPixels.Data(), size.Width, size.Height, FStride};
    Page.Draw(target, 0, 0, size.Width, size.Height, Settings.Rotate, Settings.Options, kWhite);
  } else {
    TPdfPageRenderOptions options = Settings.Options;
    // A 24-bit bitmap in PDFium's B, G, R order made R, G, B: the order the files want.
    if (FLayout == TPixelLayout::Rgb) options.insert(proReverseByteOrder);
    Page.Draw(*FBitmap, 0, 0, size.Width, size.Height, Settings.Rotate, options, kWhite);
  }
  return {FPixels.Data(), size.Width, size.Height, FStride, FLayout};
}

}  // namespace corvane::cli
