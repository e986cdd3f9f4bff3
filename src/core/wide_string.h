#pragma once
// UTF-16 and UTF-8 strings at the PDFium boundary.
#include <string>
#include <string_view>

#include "pdfium/pdfium.h"

namespace corvane {

// PDFium's wide strings are UTF-16LE in unsigned shorts.
inline FPDF_WIDESTRING AsPdfWide(const std::u16string& S) {
  return reinterpret_cast<FPDF_WIDESTRING>(S.c_str());
}
inline unsigned short* AsPdfWideBuffer(char16_t* P) {
  return reinterpret_cast<unsigned short*>(P);
}

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view S);

// The two-call read of a UTF-16 string whose length PDFium gives in bytes, terminator
// included: Call(buffer, bufferBytes) returns that length. Fewer than 4 bytes: empty.
template <typename F>
std::u16string ReadPdfWideString(F&& Call) {
  const unsigned long bytes = Call(nullptr, 0ul);
  if (bytes < 4) return {};
  std::u16string text(bytes / 2, u'\0');
  Call(static_cast<void*>(text.data()), bytes & ~1ul);
  text.pop_back();  // the terminator
  return text;
}

}  // namespace corvane
