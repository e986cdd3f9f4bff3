#include "core/page_structure.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "core/page.h"
#include "core/pdfium_strings.h"

namespace corvane {

namespace {

// Deeper trees are cut here: a damaged file must not exhaust the stack.
constexpr int MaxDepth = 64;

struct TTreeCloser {
  void operator()(FPDF_STRUCTTREE Tree) const { pdfium::FPDF_StructTree_Close(Tree); }
};
using TTreeHandle = std::unique_ptr<std::remove_pointer_t<FPDF_STRUCTTREE>, TTreeCloser>;

std::u16string Text(FPDF_STRUCTELEMENT Element,
                    unsigned long (*Read)(FPDF_STRUCTELEMENT, void*, unsigned long)) {
  return ReadByteLengthString(
      [&](FPDF_WCHAR* Buffer, unsigned long Length) { return Read(Element, Buffer, Length); }, 2);
}

struct TContent {
  std::map<int, std::vector<int>> CharsOfId;
  std::map<int, TPdfRect> BoxOfId;
};

void ReadElement(FPDF_STRUCTELEMENT Handle, const TContent& Content, int Depth,
                 TPdfStructElement& Element) {
  Element.Type = Text(Handle, pdfium::FPDF_StructElement_GetType);
  Element.AltText = Text(Handle, pdfium::FPDF_StructElement_GetAltText);
  Element.ActualText = Text(Handle, pdfium::FPDF_StructElement_GetActualText);
  Element.Title = Text(Handle, pdfium::FPDF_StructElement_GetTitle);
  const int ids = pdfium::FPDF_StructElement_GetMarkedContentIdCount(Handle);
  for (int i = 0; i < ids; ++i) {
    const int id = pdfium::FPDF_StructElement_GetMarkedContentIdAtIndex(Handle, i);
    const auto chars = Content.CharsOfId.find(id);
    if (chars != Content.CharsOfId.end())
      Element.Chars.insert(Element.Chars.end(), chars->second.begin(), chars->second.end());
    const auto box = Content.BoxOfId.find(id);
    if (box != Content.BoxOfId.end())
      Element.Box = Element.Box ? Union(*Element.Box, box->second) : box->second;
  }
  if (Depth >= MaxDepth) return;
  const int children = pdfium::FPDF_StructElement_CountChildren(Handle);
  for (int i = 0; i < children; ++i) {
    FPDF_STRUCTELEMENT child = pdfium::FPDF_StructElement_GetChildAtIndex(Handle, i);
    if (child == nullptr) continue;
    ReadElement(child, Content, Depth + 1, Element.Children.emplace_back());
  }
}

void CollectOrder(const TPdfStructElement& Element, std::set<int>& Seen, std::vector<int>& Order) {
  for (int c : Element.Chars)
    if (Seen.insert(c).second) Order.push_back(c);
  for (const TPdfStructElement& child : Element.Children) CollectOrder(child, Seen, Order);
}

}  // namespace

int TPdfStructElement::HeadingLevel() const {
  if (Type.size() == 2 && Type[0] == u'H' && Type[1] >= u'1' && Type[1] <= u'6')
    return Type[1] - u'0';
  return 0;
}

TPdfPageStructure::TPdfPageStructure(TPdfPage& Page) {
  FPDF_TEXTPAGE text = Page.TextHandle();
  FCharCount = text ? std::max(pdfium::FPDFText_CountChars(text), 0) : 0;
  const TTreeHandle tree(pdfium::FPDF_StructTree_GetForPage(Page.Handle()));
  if (!tree) return;
  FText = Page.ReadText(0, FCharCount);
  if (static_cast<int>(FText.size()) != FCharCount) FText.clear();
  TContent content;
  for (int i = 0; i < FCharCount; ++i) {
    FPDF_PAGEOBJECT object = pdfium::FPDFText_GetTextObject(text, i);
    const int id = object ? pdfium::FPDFPageObj_GetMarkedContentID(object) : -1;
    if (id >= 0) content.CharsOfId[id].push_back(i);
  }
  const int objects = pdfium::FPDFPage_CountObjects(Page.Handle());
  for (int i = 0; i < objects; ++i) {
    FPDF_PAGEOBJECT object = pdfium::FPDFPage_GetObject(Page.Handle(), i);
    const int id = object ? pdfium::FPDFPageObj_GetMarkedContentID(object) : -1;
    float left, bottom, right, top;
    if (id < 0 || !pdfium::FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top)) continue;
    const TPdfRect box{left, top, right, bottom};
    const auto known = content.BoxOfId.find(id);
    content.BoxOfId[id] = known == content.BoxOfId.end() ? box : Union(known->second, box);
  }
  const int count = pdfium::FPDF_StructTree_CountChildren(tree.get());
  for (int i = 0; i < count; ++i) {
    FPDF_STRUCTELEMENT element = pdfium::FPDF_StructTree_GetChildAtIndex(tree.get(), i);
    if (element == nullptr) continue;
    ReadElement(element, content, 0, FElements.emplace_back());
  }
}

std::vector<int> TPdfPageStructure::ReadingOrder() const {
  std::vector<int> order;
  order.reserve(FCharCount);
  std::set<int> seen;
  for (const TPdfStructElement& element : FElements) CollectOrder(element, seen, order);
  for (int i = 0; i < FCharCount; ++i)
    if (!seen.count(i)) order.push_back(i);
  return order;
}

std::u16string TPdfPageStructure::CharText(TPdfPage& Page, int CharIndex) const {
  if (!FText.empty() && CharIndex >= 0 && CharIndex < FCharCount)
    return std::u16string(1, FText[CharIndex]);
  return Page.ReadText(CharIndex, 1);
}

}  // namespace corvane
