// Page text and search: everything goes through the page's one text page.
#include "core/document.h"
#include "core/page.h"
#include "core/wide_string.h"

namespace corvane {

bool TPdfPage::BeginText() {
  if (!FTextHandle) {
    Open();
    FTextHandle = pdfium::FPDFText_LoadPage(FPage);
  }
  return FTextHandle != nullptr;
}

FPDF_TEXTPAGE TPdfPage::TextHandle() {
  return BeginText() ? FTextHandle : nullptr;
}

int TPdfPage::GetCharCount() {
  if (!BeginText()) return 0;
  return pdfium::FPDFText_CountChars(FTextHandle);
}

char16_t TPdfPage::ReadChar(int CharIndex) {
  if (!BeginText()) return u'\0';
  return static_cast<char16_t>(pdfium::FPDFText_GetUnicode(FTextHandle, CharIndex) & 0xFFFF);
}

double TPdfPage::GetCharFontSize(int CharIndex) {
  if (!BeginText()) return 0.0;
  return pdfium::FPDFText_GetFontSize(FTextHandle, CharIndex);
}

TPdfRect TPdfPage::GetCharBox(int CharIndex) {
  TPdfRect box;
  if (!BeginText()) return box;
  // PDFium's order: left, right, bottom, top.
  pdfium::FPDFText_GetCharBox(FTextHandle, CharIndex, &box.Left, &box.Right, &box.Bottom, &box.Top);
  return box;
}

int TPdfPage::GetCharIndexAt(double PageX, double PageY, double ToleranceX, double ToleranceY) {
  if (!BeginText()) return 0;
  return pdfium::FPDFText_GetCharIndexAtPos(FTextHandle, PageX, PageY, ToleranceX, ToleranceY);
}

std::u16string TPdfPage::ReadText(int CharIndex, int Count) {
  if (Count <= 0 || !BeginText()) return {};
  // PDFium delivers no more than the page holds; sizing the buffer to that keeps a huge
  // Count from allocating for nothing.
  const int available = pdfium::FPDFText_CountChars(FTextHandle) - CharIndex;
  if (CharIndex >= 0 && available < Count) Count = available;
  if (Count <= 0) return {};
  std::u16string text(static_cast<size_t>(Count) + 1, u'\0');
  // PDFium counts the terminator.
  const int n =
      pdfium::FPDFText_GetText(FTextHandle, CharIndex, Count, AsPdfWideBuffer(text.data())) - 1;
  if (n <= 0) return {};
  text.resize(static_cast<size_t>(n < Count ? n : Count));
  return text;
}

std::u16string TPdfPage::ReadAllText() {
  const int count = GetCharCount();
  std::u16string text;
  text.reserve(static_cast<size_t>(count > 0 ? count : 0));
  // ReadText stops after Count UTF-16 units, so a page with surrogate pairs takes more reads.
  int index = 0;
  while (index < count) {
    const std::u16string part = ReadText(index, count - index);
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

std::u16string TPdfPage::GetTextAt(double Left, double Top, double Right, double Bottom) {
  if (!BeginText()) return {};
  // Measured without a terminator.
  const int n = pdfium::FPDFText_GetBoundedText(FTextHandle, Left, Top, Right, Bottom, nullptr, 0);
  if (n <= 0) return {};
  std::u16string text(static_cast<size_t>(n), u'\0');
  pdfium::FPDFText_GetBoundedText(FTextHandle, Left, Top, Right, Bottom,
                                  AsPdfWideBuffer(text.data()), n);
  return text;
}

std::u16string TPdfPage::GetTextAt(const TPdfRect& R) {
  return GetTextAt(R.Left, R.Top, R.Right, R.Bottom);
}

int TPdfPage::GetTextRectCount(int CharIndex, int Count) {
  if (!BeginText()) return 0;
  return pdfium::FPDFText_CountRects(FTextHandle, CharIndex, Count);
}

TPdfRect TPdfPage::GetTextRect(int RectIndex) {
  TPdfRect rect;
  if (!BeginText()) return rect;
  pdfium::FPDFText_GetRect(FTextHandle, RectIndex, &rect.Left, &rect.Top, &rect.Right,
                           &rect.Bottom);
  return rect;
}

// ---------------------------------------------------------------------------
// Search

bool TPdfPage::BeginFind(const std::u16string& SearchString, bool MatchCase, bool MatchWholeWord,
                         bool FromEnd) {
  EndFind();
  // PDFium reads the text up to its first NUL, and its search for an empty text never ends.
  if (SearchString.empty() || SearchString.front() == u'\0') return false;
  if (!BeginText()) return false;
  constexpr unsigned long kMatchCase = 0x1;
  constexpr unsigned long kMatchWholeWord = 0x2;
  const unsigned long flags = (MatchCase ? kMatchCase : 0) | (MatchWholeWord ? kMatchWholeWord : 0);
  // Start -1 searches from the end of the page, for FindPrev.
  FSearchHandle =
      pdfium::FPDFText_FindStart(FTextHandle, AsPdfWide(SearchString), flags, FromEnd ? -1 : 0);
  return FSearchHandle != nullptr;
}

namespace {

bool FindStep(FPDF_SCHHANDLE Search, FPDF_BOOL (*Step)(FPDF_SCHHANDLE), int& CharIndex,
              int& Count) {
  CharIndex = 0;
  Count = 0;
  if (!Search || !Step(Search)) return false;
  CharIndex = pdfium::FPDFText_GetSchResultIndex(Search);
  Count = pdfium::FPDFText_GetSchCount(Search);
  return true;
}

}  // namespace

bool TPdfPage::FindNext(int& CharIndex, int& Count) {
  return FindStep(FSearchHandle, pdfium::FPDFText_FindNext, CharIndex, Count);
}

bool TPdfPage::FindPrev(int& CharIndex, int& Count) {
  return FindStep(FSearchHandle, pdfium::FPDFText_FindPrev, CharIndex, Count);
}

void TPdfPage::EndFind() {
  if (FSearchHandle) {
    pdfium::FPDFText_FindClose(FSearchHandle);
    FSearchHandle = nullptr;
  }
}

}  // namespace corvane
