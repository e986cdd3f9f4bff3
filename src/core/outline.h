#pragma once
// TPdfOutline: a document's outline (its bookmarks) as a tree read on demand. Each entry reads
// its own title and target when it is read; its children are read only when asked for, and a
// long list of siblings can be read in slices, so that an outline of tens of thousands of
// entries shows its first entries at once. A damaged outline always gives a finite tree: an
// entry met before (a loop, or one entry under two parents) ends its list of siblings, and
// entries deeper than MaxDepth are not read.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/link.h"
#include "pdfium/pdfium.h"

namespace corvane {

class TPdfDocument;
class TPdfOutline;

class TPdfOutlineItem {
 public:
  TPdfOutlineItem(const TPdfOutlineItem&) = delete;
  TPdfOutlineItem& operator=(const TPdfOutlineItem&) = delete;

  // Empty for a missing title.
  const std::u16string& Title() const { return FTitle; }
  // The entry's children start shown (PDFium's count is positive).
  bool IsOpen() const { return FOpen; }
  // altGoto for a destination or a GoTo action (Destination() may still be null when it
  // names no page of this document); the action's kind otherwise; altUnsupported for an
  // entry without a target or with an action kind this program does not know.
  TPdfAnnotationLinkType TargetKind() const { return FTargetKind; }
  // The page and position of a target in this document, or nullptr. Found when first asked
  // for: showing titles needs no page lookups.
  const TPdfLinkGotoDestination* Destination() const;
  // 0-based; -1 without a page in this document.
  int PageIndex() const;

  TPdfOutlineItem* Parent() const { return FParent; }
  // The root is at depth 0, top-level entries at 1.
  int Depth() const { return FDepth; }
  // Position among the parent's children.
  int Row() const { return FRow; }

  // Whether the entry may have children: true until reading has shown otherwise.
  bool HasChildren() const;
  // Children read so far.
  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  TPdfOutlineItem& Child(int Index) const;
  // More children are left to read.
  bool CanReadMore() const;
  // Reads up to MaxCount more children (all when MaxCount < 0); returns how many came.
  int ReadMore(int MaxCount = -1);
  // Every child, read now if not yet.
  const std::vector<std::unique_ptr<TPdfOutlineItem>>& Children();

 private:
  friend class TPdfOutline;
  TPdfOutlineItem(TPdfOutline& Outline, TPdfOutlineItem* Parent, FPDF_BOOKMARK Handle, int Row);
  void ReadTarget(FPDF_DOCUMENT Document);

  TPdfOutline& FOutline;
  TPdfOutlineItem* FParent;
  FPDF_BOOKMARK FHandle;
  int FDepth;
  int FRow;
  std::u16string FTitle;
  bool FOpen = false;
  TPdfAnnotationLinkType FTargetKind = altUnsupported;
  FPDF_DEST FDest = nullptr;
  mutable bool FResolved = false;
  mutable std::unique_ptr<TPdfLinkGotoDestination> FDestination;
  std::vector<std::unique_ptr<TPdfOutlineItem>> FChildren;
  // The last child read (null: none yet); reading goes on from its next sibling.
  FPDF_BOOKMARK FLastChild = nullptr;
  bool FChildrenDone = false;
};

class TPdfOutline {
 public:
  // Entries deeper than this are not read (their parent shows no children).
  static constexpr int MaxDepth = 100;

  // The document must be open and stay open while the outline is used; nothing is read yet.
  explicit TPdfOutline(TPdfDocument& Document);
  TPdfOutline(const TPdfOutline&) = delete;
  TPdfOutline& operator=(const TPdfOutline&) = delete;

  // The invisible entry whose children are the top-level entries.
  TPdfOutlineItem& Root() { return FRoot; }
  // The document has no outline entry.
  bool IsEmpty() { return !FRoot.HasChildren(); }
  TPdfDocument& Document() const { return FDocument; }
  // Entries read so far, the root not counted.
  int ReadCount() const { return FReadCount; }

 private:
  friend class TPdfOutlineItem;
  // False when Handle was met before: the list it belongs to ends there.
  bool FirstVisit(FPDF_BOOKMARK Handle);
  void PreparePageLookup();

  TPdfDocument& FDocument;
  std::unordered_set<FPDF_BOOKMARK> FSeen;
  int FReadCount = 0;
  bool FPageLookupReady = false;
  TPdfOutlineItem FRoot;
};

}  // namespace corvane
