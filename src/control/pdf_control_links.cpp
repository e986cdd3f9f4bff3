// Links in TPdfControl: queries, clicks, destinations and the shell opener.
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>

#include "control/pdf_control.h"
#include "core/annotation.h"
#include "core/attachment.h"
#include "core/link.h"

namespace corvane {

namespace {

TShellOpenFunc& ShellOpener() {
  static TShellOpenFunc opener;
  return opener;
}

// The folder of the document's file, or empty when it was not loaded from a file.
QString DocumentFolder(const TPdfDocument& Document) {
  if (Document.FileName().empty()) return {};
  return QFileInfo(QString::fromStdString(Document.FileName())).absolutePath();
}

}  // namespace

void TPdfControl::SetShellOpener(TShellOpenFunc Opener) {
  ShellOpener() = std::move(Opener);
}

// The cache is made by the first query that needs it, so that a page change does not load
// the text and its links before the page is on the screen.
void TPdfControl::UpdateWebLinkInfo() {
  FWebLinkInfo.reset();
}

bool TPdfControl::HasLinkHandling() const {
  return OnAnnotationLinkClick || OnWebLinkClick || FLinkOptions.contains(loAutoGoto) ||
         FLinkOptions.contains(loAutoRemoteGotoReplaceDocument) ||
         FLinkOptions.contains(loAutoOpenURI) || FLinkOptions.contains(loAutoLaunch) ||
         FLinkOptions.contains(loAutoEmbeddedGotoReplaceDocument);
}

bool TPdfControl::IsWebLinkAt(int X, int Y) {
  QString url;
  return IsWebLinkAt(X, Y, url);
}

bool TPdfControl::IsWebLinkAt(int X, int Y, QString& Url) {
  Url.clear();
  TPdfPage* page = GetCurrentPage();
  if (!page) return false;
  if (!FWebLinkInfo) FWebLinkInfo = std::make_unique<TPdfPageWebLinksInfo>(page);
  const TPdfPoint pt = DeviceToPage(X, Y);
  std::u16string url;
  if (!FWebLinkInfo->IsWebLinkAt(pt.X, pt.Y, url)) return false;
  Url = QString::fromStdU16String(url);
  return true;
}

bool TPdfControl::IsUriAnnotationLinkAt(int X, int Y) {
  TPdfPage* page = GetCurrentPage();
  if (!page) return false;
  const TPdfPoint pt = DeviceToPage(X, Y);
  return page->IsUriLinkAtPoint(pt.X, pt.Y);
}

bool TPdfControl::IsAnnotationLinkAt(int X, int Y) {
  return GetAnnotationLinkAt(X, Y) != nullptr;
}

TPdfAnnotation* TPdfControl::GetAnnotationLinkAt(int X, int Y) {
  TPdfPage* page = GetCurrentPage();
  if (!page) return nullptr;
  const TPdfPoint pt = DeviceToPage(X, Y);
  return page->GetLinkAtPoint(pt.X, pt.Y);
}

bool TPdfControl::IsClickableLinkAt(int X, int Y) {
  if (!HasLinkHandling()) return false;
  if (TPdfAnnotation* annotation = GetAnnotationLinkAt(X, Y)) {
    if (OnAnnotationLinkClick) return true;
    switch (annotation->LinkType()) {
      case altGoto:
        return FLinkOptions.contains(loAutoGoto);
      case altRemoteGoto:
        return FLinkOptions.contains(loAutoRemoteGotoReplaceDocument);
      case altURI:
        return FLinkOptions.contains(loAutoOpenURI) ||
               FLinkOptions.contains(loAlwaysDetectWebAndUriLink) || bool(OnWebLinkClick);
      case altLaunch:
        return FLinkOptions.contains(loAutoLaunch);
      case altEmbeddedGoto:
        return FLinkOptions.contains(loAutoEmbeddedGotoReplaceDocument);
      default:
        return false;
    }
  }
  if (IsWebLinkAt(X, Y)) {
    if (OnWebLinkClick || FLinkOptions.contains(loAlwaysDetectWebAndUriLink)) return true;
    return FLinkOptions.contains(loTreatWebLinkAsUriAnnotationLink) &&
           (OnAnnotationLinkClick || FLinkOptions.contains(loAutoOpenURI));
  }
  return false;
}

void TPdfControl::LinkClick(int X, int Y) {
  if (!HasLinkHandling()) return;
  if (TPdfAnnotation* annotation = GetAnnotationLinkAt(X, Y)) {
    TPdfLinkInfo info(annotation, {});
    DoAnnotationLinkClick(info);
    return;
  }
  QString url;
  if (!IsWebLinkAt(X, Y, url)) return;
  if (!FLinkOptions.contains(loTreatWebLinkAsUriAnnotationLink)) {
    DoWebLinkClick(url);
    return;
  }
  TPdfLinkInfo info(nullptr, url.toStdU16String());
  DoAnnotationLinkClick(info);
}

void TPdfControl::DoWebLinkClick(const QString& Url) {
  if (OnWebLinkClick) OnWebLinkClick(*this, Url);
}

void TPdfControl::DoAnnotationLinkClick(TPdfLinkInfo& LinkInfo) {
  if (!FDocument->Active()) return;
  bool handled = false;
  if (OnAnnotationLinkClick) {
    OnAnnotationLinkClick(*this, LinkInfo, handled);
  } else if (OnWebLinkClick && LinkInfo.LinkType() == altURI &&
             !FLinkOptions.contains(loAutoOpenURI)) {
    DoWebLinkClick(QString::fromStdU16String(LinkInfo.LinkUri()));
    return;
  }
  // A handler may have closed the document.
  if (handled || !FDocument->Active()) return;

  // Loads the target document, finds the link's destination in it and shows it there.
  auto replaceDocument = [this, &LinkInfo](auto Load) {
    auto document = std::make_unique<TPdfDocument>();
    Load(*document);
    std::unique_ptr<TPdfLinkGotoDestination> destination;
    if (!LinkInfo.GetLinkGotoDestination(destination, document.get())) return;
    // LinkInfo belongs to the document that goes now; it is not touched again.
    OpenWithDocument(std::move(document));
    GotoDestination(*destination);
  };

  switch (LinkInfo.LinkType()) {
    case altGoto:
      if (FLinkOptions.contains(loAutoGoto)) {
        std::unique_ptr<TPdfLinkGotoDestination> destination;
        if (LinkInfo.GetLinkGotoDestination(destination, nullptr)) GotoDestination(*destination);
      }
      break;
    case altRemoteGoto:
      if (FLinkOptions.contains(loAutoRemoteGotoReplaceDocument)) {
        QString fileName = QString::fromStdU16String(LinkInfo.LinkFileName());
        // A relative name means the folder of the linking document, when it has one.
        const QString folder = DocumentFolder(*FDocument);
        if (!folder.isEmpty() && QFileInfo(fileName).isRelative() && !fileName.isEmpty())
          fileName = QDir(folder).filePath(fileName);
        replaceDocument([&fileName](TPdfDocument& Document) {
          Document.LoadFromFile(fileName.toStdString(), {}, dloDefault);
        });
      }
      break;
    case altURI:
      if (FLinkOptions.contains(loAutoOpenURI))
        OpenWithShell(QString::fromStdU16String(LinkInfo.LinkUri()), false);
      break;
    case altLaunch:
      if (FLinkOptions.contains(loAutoLaunch))
        OpenWithShell(QString::fromStdU16String(LinkInfo.LinkFileName()), true);
      break;
    case altEmbeddedGoto:
      if (FLinkOptions.contains(loAutoEmbeddedGotoReplaceDocument)) {
        const int index = FDocument->Attachments().IndexOf(LinkInfo.LinkFileName());
        if (index < 0) break;
        auto bytes = std::make_shared<const std::vector<uint8_t>>(
            FDocument->Attachments().GetItem(index).GetContentAsBytes());
        replaceDocument([&bytes](TPdfDocument& Document) { Document.LoadFromBytes(bytes, {}); });
      }
      break;
    default:
      break;
  }
}

bool TPdfControl::GotoDestination(const TPdfLinkGotoDestination& LinkGotoDestination) {
  if (!FDocument->Active()) return false;
  const int index = LinkGotoDestination.PageIndex();
  if (index < 0 || index >= FDocument->PageCount()) return false;
  // A coordinate the destination leaves open is that of the page's top-left corner, so that
  // such a jump shows the page from the top rather than from its bottom edge (page y 0).
  const TPdfPoint topLeft = DeviceToPage(FDrawX, FDrawY);
  const double pageX = LinkGotoDestination.XValid() ? LinkGotoDestination.X() : topLeft.X;
  const double pageY = LinkGotoDestination.YValid() ? LinkGotoDestination.Y() : topLeft.Y;
  // Measured on the page shown now, as if it were not scrolled: the landing must not depend
  // on how far the page with the link was scrolled.
  TPoint pt = PageToDevice(pageX, pageY);
  if (HasHorzScrollBar()) pt.X += horizontalScrollBar()->value();
  if (HasVertScrollBar()) pt.Y += verticalScrollBar()->value();
  ChangePageIndex(index, false, false);
  ScrollContentTo(pt.X, pt.Y, false);
  return true;
}

// URIs open with the desktop's handler; a launched file opens as a local file, a relative
// name taken from the folder of the current document (the working folder of a Windows
// shell launch).
bool TPdfControl::OpenWithShell(const QString& FileName, bool IsLaunch) {
  if (FileName.isEmpty()) return false;
  const QString folder = DocumentFolder(*FDocument);
  const QUrl url =
      IsLaunch ? QUrl::fromUserInput(FileName, folder.isEmpty() ? QDir::currentPath() : folder,
                                     QUrl::AssumeLocalFile)
               : QUrl::fromUserInput(FileName, folder);
  if (!url.isValid()) return false;
  const TShellOpenFunc& opener = ShellOpener();
  return opener ? opener(url) : QDesktopServices::openUrl(url);
}

}  // namespace corvane
