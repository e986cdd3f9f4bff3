#include "core/page.h"

#include <utility>

#include "core/annotation.h"
#include "core/appearance_check.h"
#include "core/document.h"
#include "core/progressive_render.h"

namespace corvane {

namespace {

TPdfPageRotation RotationOf(FPDF_PAGE Page) {
  const int rotation = pdfium::FPDFPage_GetRotation(Page);
  return rotation >= 0 && rotation <= 3 ? static_cast<TPdfPageRotation>(rotation) : prNormal;
}

}  // namespace

// ---------------------------------------------------------------------------
// TPdfBitmap

TPdfBitmap::TPdfBitmap(FPDF_BITMAP ABitmap, bool AOwnsBitmap)
    : FBitmap(ABitmap), FOwnsBitmap(AOwnsBitmap) {
  if (FBitmap) {
    FWidth = pdfium::FPDFBitmap_GetWidth(FBitmap);
    FHeight = pdfium::FPDFBitmap_GetHeight(FBitmap);
    FBytesPerScanLine = pdfium::FPDFBitmap_GetStride(FBitmap);
  }
}

TPdfBitmap::TPdfBitmap(int AWidth, int AHeight, bool AAlpha)
    : TPdfBitmap(pdfium::FPDFBitmap_Create(AWidth, AHeight, AAlpha ? 1 : 0), true) {}

TPdfBitmap::TPdfBitmap(int AWidth, int AHeight, TPdfBitmapPixelFormat AFormat)
    : TPdfBitmap(pdfium::FPDFBitmap_CreateEx(AWidth, AHeight, AFormat, nullptr, 0), true) {}

TPdfBitmap::TPdfBitmap(int AWidth, int AHeight, TPdfBitmapPixelFormat AFormat, void* ABuffer,
                       int ABytesPerScanline)
    : TPdfBitmap(pdfium::FPDFBitmap_CreateEx(AWidth, AHeight, AFormat, ABuffer, ABytesPerScanline),
                 true) {}

TPdfBitmap::~TPdfBitmap() {
  if (FOwnsBitmap && FBitmap) pdfium::FPDFBitmap_Destroy(FBitmap);
}

void* TPdfBitmap::GetBuffer() const {
  return FBitmap ? pdfium::FPDFBitmap_GetBuffer(FBitmap) : nullptr;
}

void TPdfBitmap::FillRect(int ALeft, int ATop, int AWidth, int AHeight, uint32_t AColor) {
  if (FBitmap) pdfium::FPDFBitmap_FillRect(FBitmap, ALeft, ATop, AWidth, AHeight, AColor);
}

// ---------------------------------------------------------------------------
// Lifecycle

TPdfPage::TPdfPage(TPdfDocument& ADocument, FPDF_PAGE APage)
    : FDocument(&ADocument),
      FPage(APage),
      FAnnotations(std::make_unique<TPdfAnnotationList>(*this)) {
  try {
    AfterOpen();
  } catch (...) {
    TDropCallbackErrors drop;
    CloseHandles();
    throw;
  }
}

// Pages are freed only inside the document's own calls (Close, DeletePage), which raise
// what the close notifications keep.
TPdfPage::~TPdfPage() {
  CloseHandles();
  FDocument->DetachPage(this);
  FAnnotations.reset();
}

void TPdfPage::EndProgressiveRender() {
  if (FProgressiveRender) FProgressiveRender->Abandon();
}

bool TPdfPage::IsValidForm() const {
  return FDocument && FDocument->FormHandle() && FPage;
}

void TPdfPage::Close() {
  CloseHandles();
  // A field that loses its focus here reports it; a handler's error comes out once the page
  // is closed.
  RethrowPendingCallbackError();
}

void TPdfPage::CloseHandles() {
  EndProgressiveRender();
  FAnnotations->CloseAnnotations();
  if (IsValidForm()) {
    pdfium::FORM_DoPageAAction(FPage, FDocument->FormHandle(), FPDFPAGE_AACTION_CLOSE);
    pdfium::FORM_OnBeforeClosePage(FPage, FDocument->FormHandle());
  }
  if (FPageLinkHandle) {
    pdfium::FPDFLink_CloseWebLinks(FPageLinkHandle);
    FPageLinkHandle = nullptr;
  }
  if (FSearchHandle) {
    pdfium::FPDFText_FindClose(FSearchHandle);
    FSearchHandle = nullptr;
  }
  if (FTextHandle) {
    pdfium::FPDFText_ClosePage(FTextHandle);
    FTextHandle = nullptr;
  }
  if (FPage) {
    pdfium::FPDF_ClosePage(FPage);
    FPage = nullptr;
  }
}

void TPdfPage::Open() {
  if (FPage) return;
  FPage = FDocument->ReloadPageHandle(*this);
  AfterOpen();
}

void TPdfPage::AfterOpen() {
  if (IsValidForm()) {
    // Unsupported features PDFium meets while the form layer opens the page belong to
    // this document.
    TLoadingDocumentScope loading(FDocument);
    pdfium::FORM_OnAfterLoadPage(FPage, FDocument->FormHandle());
    pdfium::FORM_DoPageAAction(FPage, FDocument->FormHandle(), FPDFPAGE_AACTION_OPEN);
  }
  UpdateMetrics();
  RethrowPendingCallbackError();
}

void TPdfPage::UpdateMetrics() {
  FWidth = pdfium::FPDF_GetPageWidthF(FPage);
  FHeight = pdfium::FPDF_GetPageHeightF(FPage);
  FTransparency = pdfium::FPDFPage_HasTransparency(FPage) != 0;
  FRotation = RotationOf(FPage);
}

FPDF_PAGE TPdfPage::Handle() {
  Open();
  return FPage;
}

TPdfFormFieldList& TPdfPage::FormFields() {
  return FAnnotations->FormFields();
}

void TPdfPage::SetRotation(TPdfPageRotation Value) {
  Open();
  EndProgressiveRender();
  pdfium::FPDFPage_SetRotation(FPage, Value);
  FRotation = RotationOf(FPage);
}

void TPdfPage::ApplyChanges() {
  if (!FPage) return;
  EndProgressiveRender();
  pdfium::FPDFPage_GenerateContent(FPage);
  FAnnotations->CloseAnnotations();
  if (IsValidForm()) {
    FPDF_FORMHANDLE form = FDocument->FormHandle();
    pdfium::FORM_DoPageAAction(FPage, form, FPDFPAGE_AACTION_CLOSE);
    pdfium::FORM_OnBeforeClosePage(FPage, form);
    pdfium::FORM_OnAfterLoadPage(FPage, form);
    pdfium::FORM_DoPageAAction(FPage, form, FPDFPAGE_AACTION_OPEN);
    RethrowPendingCallbackError();
  }
}

void TPdfPage::LeaveForm() {
  EndProgressiveRender();
  FAnnotations->CloseAnnotations();
  if (IsValidForm()) pdfium::FORM_OnBeforeClosePage(FPage, FDocument->FormHandle());
}

void TPdfPage::RejoinForm() {
  if (!FPage) {
    Open();  // which joins the form layer
    return;
  }
  if (IsValidForm()) {
    TLoadingDocumentScope loading(FDocument);
    pdfium::FORM_OnAfterLoadPage(FPage, FDocument->FormHandle());
  }
}

void TPdfPage::Flatten(bool AFlatPrint) {
  EndProgressiveRender();
  if (FPage) pdfium::FPDFPage_Flatten(FPage, AFlatPrint ? FLAT_PRINT : FLAT_NORMALDISPLAY);
}

// ---------------------------------------------------------------------------
// Rendering

bool TPdfPage::FlattenForPrinting() {
  Open();
  if (!IsValidForm() || pdfium::FPDFPage_GetAnnotCount(FPage) == 0) return true;
  if (!TPdfAppearanceCheck::CanFlatten(*this)) return false;
  ApplyChanges();
  Flatten(true);
  Close();
  Open();
  return true;
}

void TPdfPage::Draw(const TPdfPixelTarget& Target, int X, int Y, int Width, int Height,
                    TPdfPageRotation Rotate, TPdfPageRenderOptions Options,
                    uint32_t PageBackground) {
  Open();
  EndProgressiveRender();
  if (Options.contains(proPrinting)) {
    // The printer gets annotations and form fields as the page draws them.
    const bool drawForm = !FlattenForPrinting();
    TPdfBitmap target(Target.Width, Target.Height, pbfBgra, Target.Pixels, Target.Stride);
    if (!target.Bitmap()) return;
    pdfium::FPDF_RenderPageBitmap(target.Bitmap(), FPage, X, Y, Width, Height, Rotate,
                                  GetRenderFlags(Options));
    if (drawForm) DrawFormToPdfBitmap(target, X, Y, Width, Height, Rotate, Options);
    return;
  }
  if (Width <= 0 || Height <= 0) return;
  // PDFium clips to the caller's surface, so the page is drawn in place: parts of the
  // rectangle outside the surface cost nothing and no intermediate copy is made.
  TPdfBitmap target(Target.Width, Target.Height, ScreenPixelFormat(), Target.Pixels, Target.Stride);
  if (!target.Bitmap()) return;
  Draw(target, X, Y, Width, Height, Rotate, Options, PageBackground);
}

void TPdfPage::Draw(TPdfBitmap& APdfBitmap, int X, int Y, int Width, int Height,
                    TPdfPageRotation Rotate, TPdfPageRenderOptions Options,
                    uint32_t PageBackground) {
  APdfBitmap.FillRect(X, Y, Width, Height, PageBackground | 0xFF000000u);
  DrawToPdfBitmap(APdfBitmap, X, Y, Width, Height, Rotate, Options);
  DrawFormToPdfBitmap(APdfBitmap, X, Y, Width, Height, Rotate, Options);
}

TPdfBitmapPixelFormat TPdfPage::ScreenPixelFormat() {
  // The background is opaque and PDFium leaves the fourth byte of a pixel without alpha as
  // the fill set it, so both formats give B, G, R, 255; the one without alpha composites
  // text 10 to 20 % faster. Form fields draw their text with colour fringes into it, though,
  // so a document with an interactive form keeps alpha.
  return pdfium::FPDF_GetFormType(FDocument->Handle()) == FORMTYPE_NONE ? pbfBgrx : pbfBgra;
}

void TPdfPage::DrawToPdfBitmap(TPdfBitmap& APdfBitmap, int X, int Y, int Width, int Height,
                               TPdfPageRotation Rotate, TPdfPageRenderOptions Options) {
  Open();
  EndProgressiveRender();
  pdfium::FPDF_RenderPageBitmap(APdfBitmap.Bitmap(), FPage, X, Y, Width, Height, Rotate,
                                GetRenderFlags(Options));
}

void TPdfPage::DrawFormToPdfBitmap(TPdfBitmap& APdfBitmap, int X, int Y, int Width, int Height,
                                   TPdfPageRotation Rotate, TPdfPageRenderOptions Options) {
  Open();
  EndProgressiveRender();
  if (!IsValidForm()) return;
  FPDF_FORMHANDLE form = FDocument->FormHandle();
  const bool hideHighlight =
      Options.contains(proPrinting) && FDocument->PrintHidesFormFieldHighlight();
  try {
    if (Options.contains(proPrinting)) {
      if (hideHighlight) pdfium::FPDF_RemoveFormFieldHighlight(form);
      // No field may print focused.
      FormEventKillFocus();
    }
    pdfium::FPDF_FFLDraw(form, APdfBitmap.Bitmap(), FPage, X, Y, Width, Height, Rotate,
                         GetRenderFlags(Options));
    // Drawing a focused field reports its selection.
    RethrowPendingCallbackError();
  } catch (...) {
    if (hideHighlight) FDocument->ApplyFormFieldHighlight();
    throw;
  }
  if (hideHighlight) FDocument->ApplyFormFieldHighlight();
}

bool TPdfPage::FormEventKillFocus() {
  if (!IsValidForm()) return false;
  const bool result = pdfium::FORM_ForceToKillFocus(FDocument->FormHandle()) != 0;
  RethrowPendingCallbackError();
  return result;
}

// ---------------------------------------------------------------------------
// Coordinates

TPdfPoint TPdfPage::DeviceToPage(int X, int Y, int Width, int Height, int DeviceX, int DeviceY,
                                 TPdfPageRotation Rotate) {
  Open();
  TPdfPoint result;
  pdfium::FPDF_DeviceToPage(FPage, X, Y, Width, Height, Rotate, DeviceX, DeviceY, &result.X,
                            &result.Y);
  return result;
}

TPoint TPdfPage::PageToDevice(int X, int Y, int Width, int Height, double PageX, double PageY,
                              TPdfPageRotation Rotate) {
  Open();
  TPoint result;
  pdfium::FPDF_PageToDevice(FPage, X, Y, Width, Height, Rotate, PageX, PageY, &result.X, &result.Y);
  return result;
}

TPdfRect TPdfPage::DeviceToPage(int X, int Y, int Width, int Height, const TRect& R,
                                TPdfPageRotation Rotate) {
  TPdfRect result;
  result.SetTopLeft(DeviceToPage(X, Y, Width, Height, R.Left, R.Top, Rotate));
  result.SetBottomRight(DeviceToPage(X, Y, Width, Height, R.Right, R.Bottom, Rotate));
  return result;
}

TRect TPdfPage::PageToDevice(int X, int Y, int Width, int Height, const TPdfRect& R,
                             TPdfPageRotation Rotate) {
  const TPoint topLeft = PageToDevice(X, Y, Width, Height, R.Left, R.Top, Rotate);
  const TPoint bottomRight = PageToDevice(X, Y, Width, Height, R.Right, R.Bottom, Rotate);
  TRect result{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
  if (result.Top > result.Bottom) std::swap(result.Top, result.Bottom);
  return result;
}

}  // namespace corvane
