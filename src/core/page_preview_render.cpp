#include "core/page_preview_render.h"

#include <algorithm>
#include <type_traits>

#include "core/document.h"
#include "core/progressive_render.h"

namespace corvane {

namespace {

const TPdfPageRenderOptions PreviewOptions{proAnnotations};
constexpr uint32_t PreviewBackground = 0xFFFFFF;

}  // namespace

TPdfPagePreviewRender::TPdfPagePreviewRender(TPdfDocument& Document, int PageIndex,
                                             const TPdfPixelTarget& Target)
    : FDocument(&Document), FPageIndex(PageIndex), FTarget(Target) {
  Document.RequireActive();
  if (PageIndex < 0 || PageIndex >= Document.PageCount()) throw EListError(PageIndex);
  Document.FPreviewRenders.push_back(this);
}

TPdfPagePreviewRender::~TPdfPagePreviewRender() {
  Abandon();
  if (FDocument) std::erase(FDocument->FPreviewRenders, this);
}

bool TPdfPagePreviewRender::PageBusy(const TPdfDocument& Document, int PageIndex) {
  if (PageIndex < 0 || PageIndex >= Document.PageCount()) return false;
  const TPdfPage* page = Document.FPages[PageIndex].get();
  return page && page->FProgressiveRender != nullptr;
}

bool TPdfPagePreviewRender::Abandoned() const {
  return FState == sAbandoned || (FPageRender && FPageRender->Abandoned());
}

FPDF_BOOL TPdfPagePreviewRender::NeedToPauseNow(IFSDK_PAUSE* Pause) {
  const auto* self = static_cast<const TPdfPagePreviewRender*>(Pause->user);
  return std::chrono::steady_clock::now() >= self->FDeadline ? 1 : 0;
}

void TPdfPagePreviewRender::Start() {
  FState = sDrawing;
  if (FDocument->IsPageLoaded(FPageIndex)) {
    FPageRender = std::make_unique<TPdfProgressiveRender>(
        FDocument->GetPage(FPageIndex), FTarget, 0, 0, FTarget.Width, FTarget.Height, prNormal,
        PreviewOptions, PreviewBackground, nullptr);
    return;
  }
  FBitmap = std::make_unique<TPdfBitmap>(FTarget.Width, FTarget.Height, pbfBgrx, FTarget.Pixels,
                                         FTarget.Stride);
  if (FBitmap->Bitmap())
    FBitmap->FillRect(0, 0, FTarget.Width, FTarget.Height, 0xFF000000u | PreviewBackground);
  // What PDFium reports unsupported while it loads the page belongs to this document.
  TLoadingDocumentScope loading(FDocument);
  FOwnPage.reset(pdfium::FPDF_LoadPage(FDocument->Handle(), FPageIndex));
}

bool TPdfPagePreviewRender::Continue(TDuration Budget) {
  if (FState == sComplete) return true;
  if (Abandoned()) return false;
  if (FState == sNotStarted) {
    if (PageBusy(*FDocument, FPageIndex)) return false;
    Start();
  }
  ++FSteps;
  if (FPageRender) {
    if (!FPageRender->Continue(Budget)) return false;
    FState = sComplete;
    return true;
  }
  using TClock = std::chrono::steady_clock;
  const auto started = TClock::now();
  FDeadline =
      Budget >= TClock::time_point::max() - started ? TClock::time_point::max() : started + Budget;
  int status = FPDF_RENDER_DONE;
  if (!FOwnPage || !FBitmap->Bitmap()) {
    // A page that cannot be loaded stays white, as in the one-shot preview.
  } else if (!FRenderOpen) {
    FRenderOpen = true;
    status = pdfium::FPDF_RenderPageBitmap_Start(FBitmap->Bitmap(), FOwnPage.get(), 0, 0,
                                                 FTarget.Width, FTarget.Height, prNormal,
                                                 GetRenderFlags(PreviewOptions), &FPause);
  } else {
    status = pdfium::FPDF_RenderPage_Continue(FOwnPage.get(), &FPause);
  }
  if (status == FPDF_RENDER_TOBECONTINUED) return false;
  Release();
  FState = sComplete;
  return true;
}

void TPdfPagePreviewRender::Abandon() {
  if (FState != sComplete) FState = sAbandoned;
  Release();
}

void TPdfPagePreviewRender::Release() {
  FPageRender.reset();
  if (FRenderOpen && FOwnPage) pdfium::FPDF_RenderPage_Close(FOwnPage.get());
  FRenderOpen = false;
  FOwnPage.reset();
  FBitmap.reset();
}

}  // namespace corvane
