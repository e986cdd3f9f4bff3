#pragma once
// TPageTextCache: the text of a document's pages, read from PDFium once and kept up to a
// byte limit, so that searching the same document again reads no page. It holds 64 MiB of
// text by default (32 million characters, a manual of several thousand pages); pages beyond
// the limit are not kept and are read again when asked for.
#include <cstddef>
#include <string>
#include <vector>

#include "pdfium/pdfium.h"

namespace corvane {

class TPdfDocument;

class TPageTextCache {
 public:
  static constexpr size_t kDefaultLimit = size_t{64} << 20;
  explicit TPageTextCache(size_t ByteLimit = kDefaultLimit) : FLimit(ByteLimit) {}

  // Keeps the texts only while Document is the one they came from: the same object holding
  // the same PDFium document with as many pages; otherwise forgets them.
  void Bind(const TPdfDocument& Document);
  void Clear();

  // The kept text of Page, or nullptr.
  const std::u16string* Find(int Page) const;
  // Keeps Text as Page's when the limit allows; the text returned is valid until the next
  // Store, Bind or Clear.
  const std::u16string& Store(int Page, std::u16string Text);
  size_t Bytes() const { return FBytes; }
  size_t Limit() const { return FLimit; }

 private:
  size_t FLimit;
  size_t FBytes = 0;
  const TPdfDocument* FDocument = nullptr;
  FPDF_DOCUMENT FHandle = nullptr;
  int FPageCount = 0;
  std::vector<std::u16string> FTexts;
  std::vector<bool> FKept;
  std::u16string FLoose;  // the last text that did not fit
};

}  // namespace corvane
