#include "core/page_text_cache.h"

#include "core/document.h"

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

}  // namespace corvane
