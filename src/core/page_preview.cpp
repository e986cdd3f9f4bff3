#include "core/page_preview.h"

#include <memory>
#include <type_traits>

#include "core/document.h"

namespace corvane {

namespace {

struct TPageCloser {
  void operator()(FPDF_PAGE Page) const { pdfium::FPDF_ClosePage(Page); }
};

}  // namespace

bool DrawPagePreview(TPdfDocument& Document, int PageIndex, const TPdfPixelTarget& Target) {
  Document.RequireActive();
  const TPdfPageRenderOptions options{proAnnotations};
  if (Document.IsPageLoaded(PageIndex)) {
    Document.GetPage(PageIndex).Draw(Target, 0, 0, Target.Width, Target.Height, prNormal, options,
                                     0xFFFFFF);
    return true;
  }
  TPdfBitmap bitmap(Target.Width, Target.Height, pbfBgrx, Target.Pixels, Target.Stride);
  if (!bitmap.Bitmap()) return false;
  bitmap.FillRect(0, 0, Target.Width, Target.Height, 0xFFFFFFFF);
  // What PDFium reports unsupported while it loads the page belongs to this document.
  TLoadingDocumentScope loading(&Document);
  const std::unique_ptr<std::remove_pointer_t<FPDF_PAGE>, TPageCloser> page(
      pdfium::FPDF_LoadPage(Document.Handle(), PageIndex));
  if (!page) return false;
  pdfium::FPDF_RenderPageBitmap(bitmap.Bitmap(), page.get(), 0, 0, Target.Width, Target.Height,
                                prNormal, GetRenderFlags(options));
  return true;
}

}  // namespace corvane
