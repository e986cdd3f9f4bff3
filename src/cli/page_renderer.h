#pragma once
// Renders pages into one reusable pixel buffer: PDFium draws straight into it, and it is
// reallocated only when a page needs more room than any page before.
#include <cstdint>
#include <memory>

#include "cli/image_writer.h"
#include "core/page.h"
#include "core/types.h"
#include "platform/pixel_memory.h"

namespace corvane::cli {

struct TRenderSettings {
  double Dpi = 150;
  // When either is above 0 they give the pixel size instead of Dpi; a 0 follows the
  // page's proportions from the other.
  int Width = 0;
  int Height = 0;
  TPdfPageRotation Rotate = prNormal;
  TPdfPageRenderOptions Options{proAnnotations};
};

struct TPixelSize {
  int Width = 0;
  int Height = 0;
};

// Pixel size of a page of WidthPt x HeightPt points (as the page reports them) under
// the settings: points * dpi / 72 rounded up, axes exchanged for a quarter turn.
TPixelSize PagePixelSize(double WidthPt, double HeightPt, const TRenderSettings& Settings);

class TPageRenderer {
 public:
  // Layout: what the caller would rather have. Rgb saves a conversion when the pixels are
  // written out; Bgrx renders fastest. The printing path always gives Bgrx.
  explicit TPageRenderer(TPixelLayout Layout = TPixelLayout::Bgrx) : FPreferred(Layout) {}

  // Draws the page on white; the view stays valid until the next call.
  TImageView Render(TPdfPage& Page, const TRenderSettings& Settings);

 private:
  void Prepare(TPixelSize Size, TPixelLayout Layout);

  TPixelLayout FPreferred;
  TPixelLayout FLayout = TPixelLayout::Bgrx;
  TPixelMemory FPixels;
  TPixelSize FSize;
  int FStride = 0;
  std::unique_ptr<TPdfBitmap> FBitmap;  // over FPixels, for FSize
};

}  // namespace corvane::cli
