#pragma once
// UTF-16 strings at the PDFium boundary and the conversions to and from UTF-8 (the two-call
// reads are in pdfium_strings.h).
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
// Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view Text);

}  // namespace corvane
