// TPdfPage: web links found in the page text, link annotations at a point, action strings.
#include "core/annotation.h"
#include "core/document.h"
#include "core/page.h"
#include "core/pdfium_strings.h"
#include "core/wide_string.h"

namespace corvane {

bool TPdfPage::BeginWebLinks() {
  if (!FPageLinkHandle && BeginText()) FPageLinkHandle = pdfium::FPDFLink_LoadWebLinks(FTextHandle);
  return FPageLinkHandle != nullptr;
}

int TPdfPage::GetWebLinkCount() {
  if (!BeginWebLinks()) return 0;
  const int count = pdfium::FPDFLink_CountWebLinks(FPageLinkHandle);
  return count < 0 ? 0 : count;
}

std::u16string TPdfPage::GetWebLinkURL(int LinkIndex) {
  if (!BeginWebLinks()) return {};
  // PDFium counts UTF-16 units, the terminator included.
  const int n = pdfium::FPDFLink_GetURL(FPageLinkHandle, LinkIndex, nullptr, 0) - 1;
  if (n <= 0) return {};
  std::u16string url(n + 1, u'\0');
  pdfium::FPDFLink_GetURL(FPageLinkHandle, LinkIndex, AsPdfWideBuffer(url.data()), n + 1);
  url.resize(n);
  return url;
}

int TPdfPage::GetWebLinkRectCount(int LinkIndex) {
  if (!BeginWebLinks()) return 0;
  return pdfium::FPDFLink_CountRects(FPageLinkHandle, LinkIndex);
}

TPdfRect TPdfPage::GetWebLinkRect(int LinkIndex, int RectIndex) {
  TPdfRect r = TPdfRect::Empty();
  if (BeginWebLinks()) {
    pdfium::FPDFLink_GetRect(FPageLinkHandle, LinkIndex, RectIndex, &r.Left, &r.Top, &r.Right,
                             &r.Bottom);
  }
  return r;
}

namespace {

// The first web link of Page with a rectangle containing (X, Y), or -1.
int WebLinkIndexAt(TPdfPage& Page, double X, double Y) {
  const int count = Page.GetWebLinkCount();
  for (int i = 0; i < count; ++i) {
    const int rects = Page.GetWebLinkRectCount(i);
    for (int j = 0; j < rects; ++j) {
      if (Page.GetWebLinkRect(i, j).PtIn({X, Y})) return i;
    }
  }
  return -1;
}

}  // namespace

bool TPdfPage::IsWebLinkAtPoint(double X, double Y) {
  return WebLinkIndexAt(*this, X, Y) != -1;
}

bool TPdfPage::IsWebLinkAtPoint(double X, double Y, std::u16string& URL) {
  const int i = WebLinkIndexAt(*this, X, Y);
  if (i == -1) return false;
  URL = GetWebLinkURL(i);
  return true;
}

namespace {

// The action of the link annotation at (X, Y) when it is a URI action, else nullptr.
FPDF_ACTION UriActionAt(FPDF_PAGE Page, double X, double Y) {
  FPDF_LINK link = pdfium::FPDFLink_GetLinkAtPoint(Page, X, Y);
  if (!link) return nullptr;
  FPDF_ACTION action = pdfium::FPDFLink_GetAction(link);
  if (!action || pdfium::FPDFAction_GetType(action) != PDFACTION_URI) return nullptr;
  return action;
}

}  // namespace

bool TPdfPage::IsUriLinkAtPoint(double X, double Y) {
  return UriActionAt(Handle(), X, Y);
}

bool TPdfPage::IsUriLinkAtPoint(double X, double Y, std::u16string& Uri) {
  FPDF_ACTION action = UriActionAt(Handle(), X, Y);
  Uri = action ? GetActionUri(action) : std::u16string();
  return action != nullptr;
}

TPdfAnnotation* TPdfPage::GetLinkAtPoint(double X, double Y) {
  FPDF_LINK link = pdfium::FPDFLink_GetLinkAtPoint(Handle(), X, Y);
  if (!link) return nullptr;
  TPdfAnnotation* annotation = FAnnotations->FindLinkAnnotation(link);
  return annotation && annotation->LinkType() != altUnsupported ? annotation : nullptr;
}

std::u16string TPdfPage::GetActionUri(FPDF_ACTION Action) {
  if (!Action) return {};
  FPDF_DOCUMENT doc = FDocument->Handle();
  return ReadUtf8String([doc, Action](void* buffer, unsigned long length) {
    return pdfium::FPDFAction_GetURIPath(doc, Action, buffer, length);
  });
}

std::u16string TPdfPage::GetActionFilePath(FPDF_ACTION Action) {
  if (!Action) return {};
  const unsigned long type = pdfium::FPDFAction_GetType(Action);
  if (type != PDFACTION_REMOTEGOTO && type != PDFACTION_LAUNCH) return {};
  return ReadUtf8String([Action](void* buffer, unsigned long length) {
    return pdfium::FPDFAction_GetFilePath(Action, buffer, length);
  });
}

}  // namespace corvane
