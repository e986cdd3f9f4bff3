#include "core/night_rendering.h"

#include "pdfium/pdfium.h"

namespace corvane {

namespace {

// The page is drawn in one go: nothing asks the renderer to pause.
FPDF_BOOL NeverPause(IFSDK_PAUSE*) {
  return 0;
}

// Every started render is closed, also when the drawing of the form raises.
class TProgressiveRender {
 public:
  explicit TProgressiveRender(FPDF_PAGE Page) : FPage(Page) {}
  ~TProgressiveRender() { pdfium::FPDF_RenderPage_Close(FPage); }
  TProgressiveRender(const TProgressiveRender&) = delete;
  TProgressiveRender& operator=(const TProgressiveRender&) = delete;

 private:
  FPDF_PAGE FPage;
};

}  // namespace

void DrawPageAtNight(TPdfPage& Page, const TPdfPixelTarget& Target, int X, int Y, int Width,
                     int Height, TPdfPageRotation Rotate, TPdfPageRenderOptions Options) {
  if (Width <= 0 || Height <= 0) return;
  FPDF_PAGE handle = Page.Handle();
  // The same formats as the day's drawing, so that images come out the same.
  TPdfBitmap bitmap(Target.Width, Target.Height, Page.ScreenPixelFormat(), Target.Pixels,
                    Target.Stride);
  if (!bitmap.Bitmap()) return;
  bitmap.FillRect(X, Y, Width, Height, NightColors.Background);
  const FPDF_COLORSCHEME scheme{NightColors.PathFill, NightColors.PathStroke, NightColors.TextFill,
                                NightColors.TextStroke};
  IFSDK_PAUSE pause{1, NeverPause, nullptr};
  {
    TProgressiveRender render(handle);
    int status = pdfium::FPDF_RenderPageBitmapWithColorScheme_Start(
        bitmap.Bitmap(), handle, X, Y, Width, Height, Rotate, GetRenderFlags(Options), &scheme,
        &pause);
    while (status == FPDF_RENDER_TOBECONTINUED)
      status = pdfium::FPDF_RenderPage_Continue(handle, &pause);
  }
  Page.DrawFormToPdfBitmap(bitmap, X, Y, Width, Height, Rotate, Options);
}

}  // namespace corvane
