#include "core/printer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/document.h"
#include "core/form_fill.h"
#include "core/page.h"

namespace corvane {

namespace {

const TPdfPageRenderOptions kPrintOptions{proAnnotations, proPrinting};

}  // namespace

bool TPdfDocumentPrinter::BeginPrint(const std::string& AJobTitle) {
  ++FBeginPrintCounter;
  if (FBeginPrintCounter > 1) return true;
  bool started = false;
  try {
    started = BeginPrinterJob(AJobTitle);
    if (started) {
      FJobOpen = true;
      FPrinterDC = GetPrinterDeviceContext();
      ReadPrinterMetrics();
      FPrintPortraitOrientation = IsPortrait(FPaperSize.cx, FPaperSize.cy);
      return true;
    }
  } catch (...) {
    // The caller gets no job to end, so a started one ends here.
    FPrinterDC = nullptr;
    FJobOpen = false;
    --FBeginPrintCounter;
    if (started) EndPrinterJob();
    throw;
  }
  FPrinterDC = nullptr;
  --FBeginPrintCounter;
  return false;
}

void TPdfDocumentPrinter::EndPrint() {
  if (FBeginPrintCounter <= 0) return;
  --FBeginPrintCounter;
  if (FBeginPrintCounter == 0 && FJobOpen) {
    FJobOpen = false;
    FPrinterDC = nullptr;
    FBandBuffer = {};
    EndPrinterJob();
  }
}

void TPdfDocumentPrinter::ReadPrinterMetrics() {
  auto cap = [this](TPdfPrinterDeviceCap Cap) {
    return FPrinterDC ? FPrinterDC->GetDeviceCaps(Cap) : 0;
  };
  FPaperSize = {cap(pdcPhysicalWidth), cap(pdcPhysicalHeight)};
  FPrintArea = {cap(pdcHorzRes), cap(pdcVertRes)};
  FMargins = {cap(pdcPhysicalOffsetX), cap(pdcPhysicalOffsetY)};
}

bool TPdfDocumentPrinter::Print(TPdfDocument* ADocument) {
  if (!ADocument) return false;
  return Print(ADocument, 0, ADocument->PageCount() - 1);
}

bool TPdfDocumentPrinter::Print(TPdfDocument* ADocument, int AFromPageIndex, int AToPageIndex) {
  if (!ADocument) return false;
  if (AFromPageIndex < 0) throw EPdfArgumentOutOfRange("FromPage", AFromPageIndex);
  if (AToPageIndex < AFromPageIndex || AToPageIndex >= ADocument->PageCount()) {
    throw EPdfArgumentOutOfRange("ToPage", AToPageIndex);
  }
  const int total = AToPageIndex - AFromPageIndex + 1;
  int printed = 0;
  if (!BeginPrint({})) return false;
  try {
    if (FPDF_FORMHANDLE form = ADocument->FormHandle()) {
      pdfium::FORM_DoDocumentAAction(form, FPDFDOC_AACTION_WP);
      RethrowPendingCallbackError();
    }
    for (int i = AFromPageIndex; i <= AToPageIndex; ++i) {
      const bool wasLoaded = ADocument->IsPageLoaded(i);
      TPdfPage& page = ADocument->GetPage(i);
      try {
        PrintPage(page);
        ++printed;
        if (OnPrintStatus) OnPrintStatus(*this, printed, total);
      } catch (...) {
        if (!wasLoaded) {
          // The print's own error is on its way; one a handler raises while the page
          // closes gives way to it.
          try {
            page.Close();
          } catch (...) {
          }
        }
        throw;
      }
      if (!wasLoaded) page.Close();
    }
    if (FPDF_FORMHANDLE form = ADocument->FormHandle()) {
      pdfium::FORM_DoDocumentAAction(form, FPDFDOC_AACTION_DP);
      RethrowPendingCallbackError();
    }
  } catch (...) {
    EndPrint();
    throw;
  }
  EndPrint();
  return true;
}

void TPdfDocumentPrinter::PrintPage(TPdfPage& Page) {
  const bool pagePortrait =
      IsPortrait(static_cast<int>(Page.Width()), static_cast<int>(Page.Height()));
  double x, y, w, h;
  if (FFitPageToPrintArea) {
    // The printable area, whose corner is the device's origin.
    x = 0;
    y = 0;
    w = FPrintArea.cx;
    h = FPrintArea.cy;
  } else {
    x = -FMargins.X;
    y = -FMargins.Y;
    w = FPaperSize.cx;
    h = FPaperSize.cy;
  }
  // Nothing turns the page: a page across the paper gets the box turned instead.
  if (pagePortrait != FPrintPortraitOrientation) {
    std::swap(x, y);
    std::swap(w, h);
  }
  BeginPrinterPage();
  try {
    if (w > 0 && h > 0) DrawPageToPrinter(Page, x, y, w, h);
  } catch (...) {
    EndPrinterPage();
    throw;
  }
  EndPrinterPage();
}

void TPdfDocumentPrinter::DrawPageToPrinter(TPdfPage& Page, double X, double Y, double Width,
                                            double Height) {
  const double pageWidth = Page.Width();
  const double pageHeight = Page.Height();
  // A page without area has no ratio to fit.
  if (!(pageWidth > 0) || !(pageHeight > 0)) return;
  const double pageRatio = pageHeight / pageWidth;
  const double boxRatio = Height / Width;
  double drawWidth = Width;
  double drawHeight = Height;
  if (pageRatio > boxRatio) {
    drawWidth = Width * (boxRatio / pageRatio);
  } else {
    drawHeight = Height * (pageRatio / boxRatio);
  }
  // std::round takes halves away from zero.
  const int left = static_cast<int>(std::round(X + (Width - drawWidth) / 2));
  const int top = static_cast<int>(std::round(Y + (Height - drawHeight) / 2));
  const int width = static_cast<int>(std::round(drawWidth));
  const int height = static_cast<int>(std::round(drawHeight));
  const bool flattened = Page.FlattenForPrinting();
  RenderBands(Page, left, top, width, height, !flattened);
}

void TPdfDocumentPrinter::RenderBands(TPdfPage& Page, int Left, int Top, int Width, int Height,
                                      bool DrawForm) {
  if (!FPrinterDC || Width <= 0 || Height <= 0) return;
  // Only what lies on the paper is rendered.
  const int64_t paperLeft = -int64_t{FMargins.X};
  const int64_t paperTop = -int64_t{FMargins.Y};
  const int64_t clipLeft = std::max<int64_t>(Left, paperLeft);
  const int64_t clipTop = std::max<int64_t>(Top, paperTop);
  const int64_t clipRight = std::min<int64_t>(int64_t{Left} + Width, paperLeft + FPaperSize.cx);
  const int64_t clipBottom = std::min<int64_t>(int64_t{Top} + Height, paperTop + FPaperSize.cy);
  if (clipLeft >= clipRight || clipTop >= clipBottom) return;

  // Full rows where they fit the bound (horizontal bands), narrower pieces where even one
  // row does not.
  const int64_t maxPixels = static_cast<int64_t>(FMaxBandBytes / 4);
  const int64_t pieceWidth = std::min(clipRight - clipLeft, maxPixels);
  const int64_t pieceHeight = std::clamp<int64_t>(maxPixels / pieceWidth, 1, clipBottom - clipTop);
  FBandBuffer.resize(static_cast<size_t>(pieceWidth * pieceHeight * 4));

  for (int64_t y = clipTop; y < clipBottom; y += pieceHeight) {
    const int h = static_cast<int>(std::min(pieceHeight, clipBottom - y));
    for (int64_t x = clipLeft; x < clipRight; x += pieceWidth) {
      const int w = static_cast<int>(std::min(pieceWidth, clipRight - x));
      const int stride = w * 4;
      // White paper: the printing path paints no background of its own.
      std::memset(FBandBuffer.data(), 0xFF, static_cast<size_t>(stride) * h);
      {
        TPdfBitmap bitmap(w, h, pbfBgra, FBandBuffer.data(), stride);
        const int bandX = static_cast<int>(Left - x);
        const int bandY = static_cast<int>(Top - y);
        Page.DrawToPdfBitmap(bitmap, bandX, bandY, Width, Height, prNormal, kPrintOptions);
        if (DrawForm) {
          Page.DrawFormToPdfBitmap(bitmap, bandX, bandY, Width, Height, prNormal, kPrintOptions);
        }
      }
      const TRect rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w),
                       static_cast<int>(y + h)};
      FPrinterDC->DrawBand(rect, TPdfPixelTarget{FBandBuffer.data(), w, h, stride});
    }
  }
}

}  // namespace corvane
