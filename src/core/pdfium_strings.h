#pragma once
// Reading the strings PDFium hands out: two calls, the first only measuring.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/wide_string.h"
#include "pdfium/pdfium.h"

namespace corvane {

// A UTF-16 string whose length PDFium reports in bytes, the 2-byte terminator included.
// Read(buffer, length) is the PDFium call; lengths below MinBytes read as empty with one
// call.
template <typename Read>
std::u16string ReadByteLengthString(Read read, unsigned long MinBytes = 4) {
  const unsigned long n = read(nullptr, 0);
  if (n < MinBytes || n < 2) return {};
  std::u16string result(n / 2, u'\0');
  read(reinterpret_cast<FPDF_WCHAR*>(result.data()), n & ~1ul);
  result.resize(n / 2 - 1);
  return result;
}

// A byte string whose length PDFium reports with its terminating NUL, decoded as UTF-8.
template <typename Read>
std::u16string ReadUtf8String(Read read) {
  unsigned long n = read(nullptr, 0);
  if (n == 0) return {};
  std::vector<char> buffer(n);
  n = read(buffer.data(), n);
  if (n == 0) return {};
  return Utf8ToUtf16(std::string_view(buffer.data(), std::min<size_t>(n, buffer.size()) - 1));
}

}  // namespace corvane
