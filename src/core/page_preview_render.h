#pragma once
// TPdfPagePreviewRender: the picture DrawPagePreview draws, drawn in steps each ending once a
// time budget is spent. A page the document has open is drawn through a render of its own
// page object, and not while another render of that page is under way (the view's: ending it
// would only make the view start again); the preview waits for it. Any other page is loaded
// for the preview alone, without the form layer, and closed when the preview ends. The
// document ends every preview before it closes, so no step runs on a closed document.
#include <chrono>
#include <memory>
#include <type_traits>

#include "core/page.h"
#include "pdfium/pdfium.h"

namespace corvane {

class TPdfDocument;

class TPdfPagePreviewRender {
 public:
  using TDuration = std::chrono::steady_clock::duration;

  // Target must outlive the render. Nothing is drawn before the first Continue.
  TPdfPagePreviewRender(TPdfDocument& Document, int PageIndex, const TPdfPixelTarget& Target);
  ~TPdfPagePreviewRender();
  TPdfPagePreviewRender(const TPdfPagePreviewRender&) = delete;
  TPdfPagePreviewRender& operator=(const TPdfPagePreviewRender&) = delete;

  // Draws on until the picture is complete or Budget is spent; true once it is complete.
  // While another render of the page is under way nothing is drawn.
  bool Continue(TDuration Budget);
  // Ends the render now; neither page nor document is touched again.
  void Abandon();

  bool Complete() const { return FState == sComplete; }
  // Ended before its picture was complete: by Abandon, the document closing, or the page's
  // own render being ended by another drawing of the page.
  bool Abandoned() const;
  int Steps() const { return FSteps; }

  // Another render of the page is under way: a preview started now would end it.
  static bool PageBusy(const TPdfDocument& Document, int PageIndex);

 private:
  friend class TPdfDocument;

  enum TState : uint8_t { sNotStarted, sDrawing, sComplete, sAbandoned };
  struct TPageCloser {
    void operator()(FPDF_PAGE Page) const { pdfium::FPDF_ClosePage(Page); }
  };

  static FPDF_BOOL NeedToPauseNow(IFSDK_PAUSE* Pause);
  void Start();
  void Release();

  TPdfDocument* FDocument;
  int FPageIndex;
  TPdfPixelTarget FTarget;
  TState FState = sNotStarted;
  int FSteps = 0;
  // A page the document has open: drawn through that page.
  std::unique_ptr<TPdfProgressiveRender> FPageRender;
  // Any other page: loaded here.
  std::unique_ptr<TPdfBitmap> FBitmap;
  std::unique_ptr<std::remove_pointer_t<FPDF_PAGE>, TPageCloser> FOwnPage;
  bool FRenderOpen = false;
  IFSDK_PAUSE FPause{1, &NeedToPauseNow, this};
  std::chrono::steady_clock::time_point FDeadline;
};

}  // namespace corvane
