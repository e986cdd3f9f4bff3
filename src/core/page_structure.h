#pragma once
// The structure tree of a tagged page: its elements (headings, paragraphs, lists, tables,
// figures ...) with their alternative and actual texts, and which of the page's characters
// each holds, so that the page can be read in the order its author tagged.
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"

namespace corvane {

class TPdfPage;

struct TPdfStructElement {
  std::u16string Type;  // the standard or role-mapped name: "H1", "P", "Figure", "L", "Table"
  std::u16string AltText;
  std::u16string ActualText;
  std::u16string Title;
  // The page's characters in the element's own marked content, in content order.
  std::vector<int> Chars;
  // Page space around what its own content draws (text, paths, images); none without any.
  std::optional<TPdfRect> Box;
  std::vector<TPdfStructElement> Children;

  // 1 to 6 for "H1" .. "H6", 0 for other types (a plain "H" too).
  int HeadingLevel() const;
};

class TPdfPageStructure {
 public:
  // Reads Page's structure tree; no elements when the page is not tagged.
  explicit TPdfPageStructure(TPdfPage& Page);

  bool Tagged() const { return !FElements.empty(); }
  const std::vector<TPdfStructElement>& Elements() const { return FElements; }
  // Every character of the page once: those of the elements in tree order (an element's own
  // content before its children's), then those no element holds, in page order.
  std::vector<int> ReadingOrder() const;
  // Character CharIndex of Page (the page read) as Page.ReadText(CharIndex, 1) gives it.
  std::u16string CharText(TPdfPage& Page, int CharIndex) const;

 private:
  std::vector<TPdfStructElement> FElements;
  int FCharCount = 0;
  // A tagged page's text, read at once, with one unit for each character; empty where PDFium
  // gives the page's text another length.
  std::u16string FText;
};

}  // namespace corvane
