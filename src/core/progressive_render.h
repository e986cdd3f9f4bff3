#pragma once
// TPdfProgressiveRender: a page drawn by PDFium in steps, each ending once a time budget is
// spent, so that the thread that draws can do other work between them. PDFium pauses only
// between groups of page objects: one large image or shading is a single step however long it
// takes. The form fields are drawn in one go once the page is complete. A render always ends
// with FPDF_RenderPage_Close, whether done, abandoned or destroyed; the page ends it before
// anything else draws on it, changes it or closes it, so no step ever runs on a closed page.
#include <chrono>
#include <cstdint>
#include <memory>

#include "core/page.h"
#include "core/types.h"
#include "pdfium/pdfium.h"

namespace corvane {

struct TNightColors;

class TPdfProgressiveRender {
 public:
  using TDuration = std::chrono::steady_clock::duration;

  // As TPdfPage::Draw without proPrinting, into Target, which must outlive the render.
  // PageBackground: 0x00RRGGBB. Night: nullptr for the day's colours. Nothing is drawn before
  // the first Continue.
  TPdfProgressiveRender(TPdfPage& Page, const TPdfPixelTarget& Target, int X, int Y, int Width,
                        int Height, TPdfPageRotation Rotate, TPdfPageRenderOptions Options,
                        uint32_t PageBackground, const TNightColors* Night);
  ~TPdfProgressiveRender();
  TPdfProgressiveRender(const TPdfProgressiveRender&) = delete;
  TPdfProgressiveRender& operator=(const TPdfProgressiveRender&) = delete;

  // Draws on until the picture is complete or Budget is spent; true once it is complete.
  // An abandoned render stays incomplete. A form handler's error comes out after the picture
  // is complete.
  bool Continue(TDuration Budget);
  // Ends PDFium's render now; the page is not touched again.
  void Abandon();

  bool Complete() const { return FState == sComplete; }
  bool Abandoned() const { return FState == sAbandoned; }
  // The longest single call into PDFium's renderer so far.
  TDuration LongestStep() const { return FLongestStep; }
  int Steps() const { return FSteps; }

 private:
  enum TState : uint8_t { sNotStarted, sDrawing, sComplete, sAbandoned };

  static FPDF_BOOL NeedToPauseNow(IFSDK_PAUSE* Pause);
  // Closes PDFium's render and leaves the page.
  void Release();

  TPdfPage* FPage;
  std::unique_ptr<TPdfBitmap> FBitmap;
  int FX, FY, FWidth, FHeight;
  TPdfPageRotation FRotate;
  TPdfPageRenderOptions FOptions;
  uint32_t FBackground;  // 0xAARRGGBB
  bool FNight;
  FPDF_COLORSCHEME FScheme{};
  IFSDK_PAUSE FPause{1, &NeedToPauseNow, this};
  std::chrono::steady_clock::time_point FDeadline;
  TState FState = sNotStarted;
  bool FRenderOpen = false;
  TDuration FLongestStep{};
  int FSteps = 0;
};

}  // namespace corvane
