#include "core/page_text_cache.h"

#include "core/document.h"
#include "core/page.h"

namespace corvane {

void TPageTextCache::Bind(const TPdfDocument& Document) {
  const FPDF_DOCUMENT handle = Document.Handle();
  const int pages = Document.Active() ? Document.PageCount() : 0;
  if (&Document == FDocument && handle == FHandle && pages == FPageCount) return;
  Clear();
  FDocument = &Document;
  FHandle = handle;
  FPageCount = pages;
  FTexts.resize(static_cast<size_t>(pages));
  FKept.assign(static_cast<size_t>(pages), false);
}

void TPageTextCache::Clear() {
  FDocument = nullptr;
  FHandle = nullptr;
  FPageCount = 0;
  FTexts = {};
  FKept = {};
  FLoose = {};
  FBytes = 0;
}

const std::u16string* TPageTextCache::Find(int Page) const {
  if (Page < 0 || Page >= FPageCount || !FKept[static_cast<size_t>(Page)]) return nullptr;
  return &FTexts[static_cast<size_t>(Page)];
}

const std::u16string& TPageTextCache::Store(int Page, std::u16string Text) {
  const size_t bytes = Text.size() * sizeof(char16_t);
  if (Page < 0 || Page >= FPageCount || FBytes + bytes > FLimit) {
    FLoose = std::move(Text);
    return FLoose;
  }
  const auto p = static_cast<size_t>(Page);
  if (FKept[p]) FBytes -= FTexts[p].size() * sizeof(char16_t);
  Text.shrink_to_fit();
  FTexts[p] = std::move(Text);
  FKept[p] = true;
  FBytes += bytes;
  return FTexts[p];
}

std::u16string TPageTextCache::ReadAll(TPdfPage& Page) {
  const int count = Page.GetCharCount();
  std::u16string text;
  text.reserve(static_cast<size_t>(count > 0 ? count : 0));
  // ReadText stops after Count UTF-16 units, so a page with surrogate pairs takes more reads.
  int index = 0;
  while (index < count) {
    const std::u16string part = Page.ReadText(index, count - index);
    size_t units = part.size();
    if (units == 0) break;
    // A pair cut in two is read again whole.
    if (units > 1 && part[units - 1] >= 0xD800 && part[units - 1] < 0xDC00) --units;
    int chars = 0;
    for (size_t i = 0; i < units; ++i, ++chars)
      if (part[i] >= 0xD800 && part[i] < 0xDC00 && i + 1 < units) ++i;
    text.append(part, 0, units);
    index += chars;
  }
  return text;
}

}  // namespace corvane
