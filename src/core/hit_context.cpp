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

// Text with every kind of space and line end as one space; Last: the character before it.
std::u16string OneLine(std::u16string_view Text, char16_t Last) {
  std::u16string out;
  out.reserve(Text.size());
  for (const char16_t c : Text) {
    if (IsSpace(c)) {
      if (Last == u' ') continue;
      Last = u' ';
      out += u' ';
    } else {
      Last = c;
      out += c;
    }
  }
  return out;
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
  // Leading spaces of the whole are dropped, and so are trailing ones after the hit.
  text.Before = OneLine(PageText.substr(left, start - left), u' ');
  text.Hit =
      OneLine(PageText.substr(start, end - start), text.Before.empty() ? u' ' : text.Before.back());
  const char16_t last =
      !text.Hit.empty() ? text.Hit.back() : (text.Before.empty() ? u' ' : text.Before.back());
  text.After = OneLine(PageText.substr(end, right - end), last);
  if (!text.After.empty() && text.After.back() == u' ') text.After.pop_back();
  return text;
}

}  // namespace corvane
