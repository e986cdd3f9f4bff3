#include "core/progressive_render.h"

#include <algorithm>

#include "core/night_rendering.h"

namespace corvane {

TPdfProgressiveRender::TPdfProgressiveRender(TPdfPage& Page, const TPdfPixelTarget& Target, int X,
                                             int Y, int Width, int Height, TPdfPageRotation Rotate,
                                             TPdfPageRenderOptions Options, uint32_t PageBackground,
                                             const TNightColors* Night)
    : FPage(&Page),
      FX(X),
      FY(Y),
      FWidth(Width),
      FHeight(Height),
      FRotate(Rotate),
      FOptions(Options),
      FBackground(Night ? Night->Background : PageBackground | 0xFF000000u),
      FNight(Night != nullptr) {
  if (Night) FScheme = {Night->PathFill, Night->PathStroke, Night->TextFill, Night->TextStroke};
  // The same formats as the one-shot drawing, so that images come out the same.
  FBitmap = std::make_unique<TPdfBitmap>(Target.Width, Target.Height, Page.ScreenPixelFormat(),
                                         Target.Pixels, Target.Stride);
  // One render of a page at a time: PDFium keeps one render state per page.
  Page.EndProgressiveRender();
  Page.FProgressiveRender = this;
}

TPdfProgressiveRender::~TPdfProgressiveRender() {
  Abandon();
}

FPDF_BOOL TPdfProgressiveRender::NeedToPauseNow(IFSDK_PAUSE* Pause) {
  const auto* self = static_cast<const TPdfProgressiveRender*>(Pause->user);
  return std::chrono::steady_clock::now() >= self->FDeadline ? 1 : 0;
}

bool TPdfProgressiveRender::Continue(TDuration Budget) {
  if (FState == sComplete) return true;
  if (FState == sAbandoned) return false;
  const auto started = std::chrono::steady_clock::now();
  using TClock = std::chrono::steady_clock;
  FDeadline =
      Budget >= TClock::time_point::max() - started ? TClock::time_point::max() : started + Budget;
  int status = FPDF_RENDER_DONE;
  if (FState == sNotStarted) {
    FPDF_PAGE handle = FPage->Handle();
    FState = sDrawing;
    if (FWidth > 0 && FHeight > 0 && FBitmap->Bitmap()) {
      FBitmap->FillRect(FX, FY, FWidth, FHeight, FBackground);
      FRenderOpen = true;
      const int flags = GetRenderFlags(FOptions);
      status =
          FNight ? pdfium::FPDF_RenderPageBitmapWithColorScheme_Start(FBitmap->Bitmap(), handle, FX,
                                                                      FY, FWidth, FHeight, FRotate,
                                                                      flags, &FScheme, &FPause)
                 : pdfium::FPDF_RenderPageBitmap_Start(FBitmap->Bitmap(), handle, FX, FY, FWidth,
                                                       FHeight, FRotate, flags, &FPause);
    }
  } else {
    status = pdfium::FPDF_RenderPage_Continue(FPage->FPage, &FPause);
  }
  ++FSteps;
  FLongestStep = std::max(FLongestStep, std::chrono::steady_clock::now() - started);
  if (status == FPDF_RENDER_TOBECONTINUED) return false;
  // Done or failed: a failed render leaves what it drew, as the one-shot drawing does.
  const bool drawForm = FWidth > 0 && FHeight > 0 && FBitmap->Bitmap();
  TPdfPage& page = *FPage;
  Release();
  FState = sComplete;
  if (drawForm) page.DrawFormToPdfBitmap(*FBitmap, FX, FY, FWidth, FHeight, FRotate, FOptions);
  return true;
}

void TPdfProgressiveRender::Abandon() {
  if (FState != sComplete) FState = sAbandoned;
  Release();
}

void TPdfProgressiveRender::Release() {
  if (!FPage) return;
  if (FRenderOpen) pdfium::FPDF_RenderPage_Close(FPage->FPage);
  FRenderOpen = false;
  if (FPage->FProgressiveRender == this) FPage->FProgressiveRender = nullptr;
  FPage = nullptr;
}

}  // namespace corvane
