#pragma once
// The text around a search hit on one line, as a list of hits shows it: the characters before
// and after the hit, every line end and run of spaces made one space. A character beyond the
// BMP is never cut in half.
#include <string>
#include <string_view>

#include "core/folded_search.h"

namespace corvane {

struct THitText {
  std::u16string Before;
  std::u16string Hit;
  std::u16string After;
  // Text of the page goes on beyond Before / After.
  bool CutBefore = false;
  bool CutAfter = false;
};

// Up to BeforeChars and AfterChars characters (UTF-16 units) of PageText around Hit.
THitText HitText(std::u16string_view PageText, const TTextHit& Hit, int BeforeChars,
                 int AfterChars);

}  // namespace corvane
