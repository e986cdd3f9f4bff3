#pragma once
// Links of a page: the kinds of link action, a resolved jump target, the one object handed
// around for a clicked link of either kind, and a snapshot of a page's web-link rectangles.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "pdfium/pdfium.h"

namespace corvane {

class TPdfAnnotation;
class TPdfDocument;
class TPdfPage;

// Ordinals equal PDFium's action types.
enum TPdfAnnotationLinkType : uint8_t {
  altUnsupported = 0,
  altGoto = 1,
  altRemoteGoto = 2,
  altURI = 3,
  altLaunch = 4,
  altEmbeddedGoto = 5,
};

// Ordinals equal PDFium's destination view numbers.
enum TPdfLinkGotoDestinationViewKind : uint8_t {
  lgdvUnknown = 0,
  lgdvXYZ = 1,
  lgdvFit = 2,
  lgdvFitH = 3,
  lgdvFitV = 4,
  lgdvFitR = 5,
  lgdvFitB = 6,
  lgdvFitBH = 7,
  lgdvFitBV = 8,
};

// Where a goto link jumps to. Immutable.
class TPdfLinkGotoDestination {
 public:
  TPdfLinkGotoDestination(int APageIndex, bool AXValid, bool AYValid, bool AZoomValid, float AX,
                          float AY, float AZoom, TPdfLinkGotoDestinationViewKind AViewKind,
                          const TPdfFloatArray& AViewParams);

  // 0-based.
  int PageIndex() const { return FPageIndex; }
  bool XValid() const { return FXValid; }
  bool YValid() const { return FYValid; }
  bool ZoomValid() const { return FZoomValid; }
  // Page points of the target page.
  float X() const { return FX; }
  float Y() const { return FY; }
  float Zoom() const { return FZoom; }
  TPdfLinkGotoDestinationViewKind ViewKind() const { return FViewKind; }
  // At most 4 values.
  const TPdfFloatArray& ViewParams() const { return FViewParams; }

 private:
  int FPageIndex;
  bool FXValid;
  bool FYValid;
  bool FZoomValid;
  float FX;
  float FY;
  float FZoom;
  TPdfLinkGotoDestinationViewKind FViewKind;
  TPdfFloatArray FViewParams;
};

// The page and position Dest names in Document, or nullptr when it names no page of it.
std::unique_ptr<TPdfLinkGotoDestination> ResolveGotoDestination(FPDF_DOCUMENT Document,
                                                                FPDF_DEST Dest);

// A clicked link: a link annotation (not owned) or a web link's URL. Valid only while the
// annotation's page stays open.
class TPdfLinkInfo {
 public:
  TPdfLinkInfo(TPdfAnnotation* ALinkAnnotation, const std::u16string& AWebLinkUrl);

  bool IsAnnontation() const { return FLinkAnnotation != nullptr; }
  bool IsWebLink() const { return FLinkAnnotation == nullptr; }
  // A web link is altURI, or altUnsupported without a URL.
  TPdfAnnotationLinkType LinkType() const;
  std::u16string LinkUri() const;
  std::u16string LinkFileName() const;
  TPdfAnnotation* LinkAnnotation() const { return FLinkAnnotation; }
  // The annotation's destination; false for a web link.
  bool GetLinkGotoDestination(std::unique_ptr<TPdfLinkGotoDestination>& LinkGotoDestination,
                              TPdfDocument* ARemoteDocument) const;

 private:
  TPdfAnnotation* FLinkAnnotation;
  std::u16string FWebLinkUrl;
};

// The web-link rectangles of a page at the time of construction, for hit tests under a
// moving mouse without a PDFium call per rectangle. The page is not owned and must outlive
// the object; URLs are asked of the page each time.
class TPdfPageWebLinksInfo {
 public:
  explicit TPdfPageWebLinksInfo(TPdfPage* APage);

  int Count() const { return static_cast<int>(FWebLinksRects.size()); }
  std::u16string GetURL(int Index) const;
  std::u16string URLs(int Index) const { return GetURL(Index); }
  const TPdfRectArray& GetRect(int Index) const;
  const TPdfRectArray& Rects(int Index) const { return GetRect(Index); }
  bool IsWebLinkAt(double X, double Y) const;
  // Url is emptied on a miss.
  bool IsWebLinkAt(double X, double Y, std::u16string& Url) const;

 private:
  void LoadWebLinks();
  int GetWebLinkIndexAt(double X, double Y) const;

  TPdfPage* FPage;
  std::vector<TPdfRectArray> FWebLinksRects;
};

}  // namespace corvane
