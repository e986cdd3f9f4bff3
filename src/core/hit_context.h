#pragma once
// The text around a search hit on one line, as a list of hits shows it: the characters before
// and after the hit, every line end and run of spaces made one space. A character beyond the
// BMP is never cut in half.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/folded_search.h"

namespace corvane {

struct THitText {
  // Before, hit and after in one: the hit is Text[HitStart, HitEnd).
  std::u16string Text;
  size_t HitStart = 0;
  size_t HitEnd = 0;
  // Text of the page goes on beyond the start / the end.
  bool CutBefore = false;
  bool CutAfter = false;

  std::u16string_view Before() const { return std::u16string_view(Text).substr(0, HitStart); }
  std::u16string_view Hit() const {
    return std::u16string_view(Text).substr(HitStart, HitEnd - HitStart);
  }
  std::u16string_view After() const { return std::u16string_view(Text).substr(HitEnd); }
};

// Up to BeforeChars and AfterChars characters (UTF-16 units) of PageText around Hit.
THitText HitText(std::u16string_view PageText, const TTextHit& Hit, int BeforeChars,
                 int AfterChars);

}  // namespace corvane
