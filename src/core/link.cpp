#include "core/link.h"

#include <algorithm>

#include "core/annotation.h"
#include "core/document.h"
#include "core/page.h"

namespace corvane {

// ---------------------------------------------------------------------------
// TPdfLinkGotoDestination

TPdfLinkGotoDestination::TPdfLinkGotoDestination(int APageIndex, bool AXValid, bool AYValid,
                                                 bool AZoomValid, float AX, float AY, float AZoom,
                                                 TPdfLinkGotoDestinationViewKind AViewKind,
                                                 const TPdfFloatArray& AViewParams)
    : FPageIndex(APageIndex),
      FXValid(AXValid),
      FYValid(AYValid),
      FZoomValid(AZoomValid),
      FX(AX),
      FY(AY),
      FZoom(AZoom),
      FViewKind(AViewKind),
      FViewParams(AViewParams) {}

// ---------------------------------------------------------------------------
// The link side of TPdfAnnotation

void TPdfAnnotation::InitLink() {
  FLinkType = altUnsupported;
  if (FPDF_ACTION action = GetLinkAction()) {
    const unsigned long type = pdfium::FPDFAction_GetType(action);
    // A type this program does not know stays unsupported.
    if (type <= altEmbeddedGoto) FLinkType = static_cast<TPdfAnnotationLinkType>(type);
    return;
  }
  if (FPDF_LINK link = pdfium::FPDFAnnot_GetLink(Handle())) {
    FLinkDest = pdfium::FPDFLink_GetDest(FPage->Document().Handle(), link);
    if (FLinkDest) FLinkType = altGoto;
  }
}

FPDF_ACTION TPdfAnnotation::GetLinkAction() const {
  FPDF_LINK link = pdfium::FPDFAnnot_GetLink(Handle());
  return link ? pdfium::FPDFLink_GetAction(link) : nullptr;
}

std::u16string TPdfAnnotation::LinkUri() const {
  if (FLinkType != altURI) return {};
  return FPage->GetActionUri(GetLinkAction());
}

std::u16string TPdfAnnotation::LinkFileName() const {
  if (FLinkType != altRemoteGoto && FLinkType != altLaunch && FLinkType != altEmbeddedGoto) {
    return {};
  }
  return FPage->GetActionFilePath(GetLinkAction());
}

bool TPdfAnnotation::GetLinkGotoDestination(
    std::unique_ptr<TPdfLinkGotoDestination>& LinkGotoDestination,
    TPdfDocument* ARemoteDocument) const {
  FPDF_ACTION action = GetLinkAction();
  if (!action && !FLinkDest) return false;
  if (FLinkType != altGoto && FLinkType != altRemoteGoto && FLinkType != altEmbeddedGoto) {
    return false;
  }

  // A remote goto names a place in another file, which only the caller can open. An
  // embedded goto names a place in the embedded file: that document when the caller has
  // opened it, else this one.
  const TPdfDocument* doc = &FPage->Document();
  if (FLinkType == altRemoteGoto) {
    if (!ARemoteDocument) {
      throw EPdfException("A remote goto annotation link requires a remote document");
    }
    ARemoteDocument->RequireActive();
    doc = ARemoteDocument;
  } else if (FLinkType == altEmbeddedGoto && ARemoteDocument) {
    ARemoteDocument->RequireActive();
    doc = ARemoteDocument;
  }

  FPDF_DEST dest = FLinkDest ? FLinkDest : pdfium::FPDFAction_GetDest(doc->Handle(), action);
  std::unique_ptr<TPdfLinkGotoDestination> resolved = ResolveGotoDestination(doc->Handle(), dest);
  if (!resolved) return false;
  LinkGotoDestination = std::move(resolved);
  return true;
}

std::unique_ptr<TPdfLinkGotoDestination> ResolveGotoDestination(FPDF_DOCUMENT Document,
                                                                FPDF_DEST Dest) {
  if (!Dest) return nullptr;
  const int page = pdfium::FPDFDest_GetDestPageIndex(Document, Dest);
  if (page == -1) return nullptr;

  // PDFium gives a location only for XYZ views; the other views still name a page.
  FPDF_BOOL hasX = 0, hasY = 0, hasZoom = 0;
  FS_FLOAT x = 0, y = 0, zoom = 0;
  if (!pdfium::FPDFDest_GetLocationInPage(Dest, &hasX, &hasY, &hasZoom, &x, &y, &zoom)) {
    hasX = hasY = hasZoom = 0;
    x = y = zoom = 0;
  }

  constexpr unsigned long kMaxParams = 4;
  TPdfFloatArray params(kMaxParams);
  unsigned long count = kMaxParams;
  const unsigned long kind = pdfium::FPDFDest_GetView(Dest, &count, params.data());
  params.resize(std::min(count, kMaxParams));

  return std::make_unique<TPdfLinkGotoDestination>(
      page, hasX != 0, hasY != 0, hasZoom != 0, x, y, zoom,
      kind <= lgdvFitBV ? static_cast<TPdfLinkGotoDestinationViewKind>(kind) : lgdvUnknown, params);
}

// ---------------------------------------------------------------------------
// TPdfLinkInfo

TPdfLinkInfo::TPdfLinkInfo(TPdfAnnotation* ALinkAnnotation, const std::u16string& AWebLinkUrl)
    : FLinkAnnotation(ALinkAnnotation), FWebLinkUrl(AWebLinkUrl) {}

TPdfAnnotationLinkType TPdfLinkInfo::LinkType() const {
  if (FLinkAnnotation) return FLinkAnnotation->LinkType();
  return FWebLinkUrl.empty() ? altUnsupported : altURI;
}

std::u16string TPdfLinkInfo::LinkUri() const {
  return FLinkAnnotation ? FLinkAnnotation->LinkUri() : FWebLinkUrl;
}

std::u16string TPdfLinkInfo::LinkFileName() const {
  return FLinkAnnotation ? FLinkAnnotation->LinkFileName() : std::u16string();
}

bool TPdfLinkInfo::GetLinkGotoDestination(
    std::unique_ptr<TPdfLinkGotoDestination>& LinkGotoDestination,
    TPdfDocument* ARemoteDocument) const {
  return FLinkAnnotation &&
         FLinkAnnotation->GetLinkGotoDestination(LinkGotoDestination, ARemoteDocument);
}

// ---------------------------------------------------------------------------
// TPdfPageWebLinksInfo

TPdfPageWebLinksInfo::TPdfPageWebLinksInfo(TPdfPage* APage) : FPage(APage) {
  LoadWebLinks();
}

void TPdfPageWebLinksInfo::LoadWebLinks() {
  if (!FPage) return;
  FWebLinksRects.resize(FPage->GetWebLinkCount());
  for (int i = 0; i < Count(); ++i) {
    TPdfRectArray& rects = FWebLinksRects[i];
    rects.resize(std::max(0, FPage->GetWebLinkRectCount(i)));
    for (int j = 0; j < static_cast<int>(rects.size()); ++j) rects[j] = FPage->GetWebLinkRect(i, j);
  }
}

std::u16string TPdfPageWebLinksInfo::GetURL(int Index) const {
  return FPage ? FPage->GetWebLinkURL(Index) : std::u16string();
}

const TPdfRectArray& TPdfPageWebLinksInfo::GetRect(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Index);
  return FWebLinksRects[Index];
}

int TPdfPageWebLinksInfo::GetWebLinkIndexAt(double X, double Y) const {
  if (!FPage) return -1;
  for (int i = 0; i < Count(); ++i) {
    for (const TPdfRect& r : FWebLinksRects[i]) {
      if (r.PtIn({X, Y})) return i;
    }
  }
  return -1;
}

bool TPdfPageWebLinksInfo::IsWebLinkAt(double X, double Y) const {
  return GetWebLinkIndexAt(X, Y) != -1;
}

bool TPdfPageWebLinksInfo::IsWebLinkAt(double X, double Y, std::u16string& Url) const {
  const int i = GetWebLinkIndexAt(X, Y);
  if (i == -1) {
    Url.clear();
    return false;
  }
  Url = FPage->GetWebLinkURL(i);
  return true;
}

}  // namespace corvane
