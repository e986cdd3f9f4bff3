#include "core/hit_context.h"

#include <algorithm>

namespace corvane {

namespace {

bool IsSpace(char16_t C) {
  return C < 0x20 || C == u' ' || C == 0x00A0 || C == 0x3000 || C == 0xFFFE || C == 0xFFFF;
}

bool IsLowSurrogate(char16_t C) {
  return C >= 0xDC00 && C <= 0xDFFF;
}

// Appends Text with every kind of space and line end as one space, none first.
void AppendOneLine(std::u16string& Out, std::u16string_view Text) {
  for (const char16_t c : Text) {
    if (!IsSpace(c))
      Out += c;
    else if (!Out.empty() && Out.back() != u' ')
      Out += u' ';
  }
}

}  // namespace

THitText HitText(std::u16string_view PageText, const TTextHit& Hit, int BeforeChars,
                 int AfterChars) {
  const size_t size = PageText.size();
  const size_t start = std::min(static_cast<size_t>(std::max(Hit.CharIndex, 0)), size);
  const size_t end =
      std::clamp(static_cast<size_t>(std::max(Hit.CharIndex + Hit.Count, 0)), start, size);
  size_t left = start - std::min(start, static_cast<size_t>(std::max(BeforeChars, 0)));
  size_t right = end + std::min(size - end, static_cast<size_t>(std::max(AfterChars, 0)));
  if (left > 0 && IsLowSurrogate(PageText[left])) --left;
  if (right < size && IsLowSurrogate(PageText[right])) ++right;

  THitText text;
  text.CutBefore = left > 0;
  text.CutAfter = right < size;
  text.Text.reserve(right - left);
  AppendOneLine(text.Text, PageText.substr(left, start - left));
  text.HitStart = text.Text.size();
  AppendOneLine(text.Text, PageText.substr(start, end - start));
  text.HitEnd = text.Text.size();
  AppendOneLine(text.Text, PageText.substr(end, right - end));
  // A space that ends the whole goes, unless it is the hit's own.
  if (text.Text.size() > text.HitEnd && text.Text.back() == u' ') text.Text.pop_back();
  return text;
}

}  // namespace corvane
