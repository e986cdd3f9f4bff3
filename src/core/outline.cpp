#include "core/outline.h"

#include "core/document.h"
#include "core/pdfium_strings.h"

namespace corvane {

// ---------------------------------------------------------------------------
// TPdfOutlineItem

TPdfOutlineItem::TPdfOutlineItem(TPdfOutline& Outline, TPdfOutlineItem* Parent,
                                 FPDF_BOOKMARK Handle, int Row)
    : FOutline(Outline),
      FParent(Parent),
      FHandle(Handle),
      FDepth(Parent ? Parent->FDepth + 1 : 0),
      FRow(Row) {
  if (!Handle) return;
  FTitle = ReadByteLengthString(
      [Handle](FPDF_WCHAR* Buffer, unsigned long Length) {
        return pdfium::FPDFBookmark_GetTitle(Handle, Buffer, Length);
      },
      2);
  FOpen = pdfium::FPDFBookmark_GetCount(Handle) > 0;
  ReadTarget(Outline.Document().Handle());
}

void TPdfOutlineItem::ReadTarget(FPDF_DOCUMENT Document) {
  FPDF_DEST dest = nullptr;
  // The action decides first: PDFium's own destination lookup would also take the page
  // number of a remote goto, which names a page of another file.
  if (FPDF_ACTION action = pdfium::FPDFBookmark_GetAction(FHandle)) {
    const unsigned long type = pdfium::FPDFAction_GetType(action);
    if (type > altEmbeddedGoto) return;
    FTargetKind = static_cast<TPdfAnnotationLinkType>(type);
    if (type != altGoto) return;
    dest = pdfium::FPDFAction_GetDest(Document, action);
  } else {
    dest = pdfium::FPDFBookmark_GetDest(Document, FHandle);
    if (!dest) return;
    FTargetKind = altGoto;
  }
  FDest = dest;
}

const TPdfLinkGotoDestination* TPdfOutlineItem::Destination() const {
  if (!FResolved) {
    FResolved = true;
    FOutline.PreparePageLookup();
    FDestination = ResolveGotoDestination(FOutline.Document().Handle(), FDest);
  }
  return FDestination.get();
}

int TPdfOutlineItem::PageIndex() const {
  const TPdfLinkGotoDestination* destination = Destination();
  return destination ? destination->PageIndex() : -1;
}

bool TPdfOutlineItem::HasChildren() const {
  if (!FChildren.empty()) return true;
  if (FChildrenDone || FDepth >= TPdfOutline::MaxDepth) return false;
  FPDF_BOOKMARK first = pdfium::FPDFBookmark_GetFirstChild(FOutline.Document().Handle(), FHandle);
  return first && FOutline.FSeen.count(first) == 0;
}

TPdfOutlineItem& TPdfOutlineItem::Child(int Index) const {
  if (Index < 0 || Index >= ChildCount()) throw EListError(Index);
  return *FChildren[Index];
}

bool TPdfOutlineItem::CanReadMore() const {
  return !FChildrenDone && HasChildren();
}

int TPdfOutlineItem::ReadMore(int MaxCount) {
  if (FChildrenDone) return 0;
  if (FDepth >= TPdfOutline::MaxDepth) {
    FChildrenDone = true;
    return 0;
  }
  FPDF_DOCUMENT document = FOutline.Document().Handle();
  int read = 0;
  while (MaxCount < 0 || read < MaxCount) {
    FPDF_BOOKMARK next = FLastChild ? pdfium::FPDFBookmark_GetNextSibling(document, FLastChild)
                                    : pdfium::FPDFBookmark_GetFirstChild(document, FHandle);
    if (!next || !FOutline.FirstVisit(next)) {
      FChildrenDone = true;
      break;
    }
    FChildren.push_back(
        std::unique_ptr<TPdfOutlineItem>(new TPdfOutlineItem(FOutline, this, next, ChildCount())));
    FLastChild = next;
    ++FOutline.FReadCount;
    ++read;
  }
  return read;
}

const std::vector<std::unique_ptr<TPdfOutlineItem>>& TPdfOutlineItem::Children() {
  ReadMore(-1);
  return FChildren;
}

// ---------------------------------------------------------------------------
// TPdfOutline

TPdfOutline::TPdfOutline(TPdfDocument& Document)
    : FDocument(Document), FRoot(*this, nullptr, nullptr, 0) {
  Document.RequireActive();
}

void TPdfOutline::PreparePageLookup() {
  if (FPageLookupReady) return;
  FPageLookupReady = true;
  // PDFium finds the page of a destination by walking the page tree from the top for pages it
  // has not listed yet; asking for the last page lists them all once, and every later lookup
  // is a scan of that list. An outline of a few thousand entries on a few thousand pages reads
  // ten times faster.
  if (FDocument.PageCount() > 0) FDocument.GetPageSize(FDocument.PageCount() - 1);
}

bool TPdfOutline::FirstVisit(FPDF_BOOKMARK Handle) {
  return FSeen.insert(Handle).second;
}

}  // namespace corvane
