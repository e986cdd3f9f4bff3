#pragma once
// Night reading: a page drawn light on dark by PDFium's colour-scheme rendering. Paths and text
// take the scheme's colours, images keep their own, so photographs are not turned into
// negatives as a plain inversion would. For the screen only: printing and exports never use it.
#include <cstdint>

#include "core/page.h"
#include "core/types.h"

namespace corvane {

// PDFium's 0xAARRGGBB.
struct TNightColors {
  uint32_t Background;
  uint32_t PathFill;
  uint32_t PathStroke;
  uint32_t TextFill;
  uint32_t TextStroke;
};

inline constexpr TNightColors NightColors{0xFF1E1F22, 0xFF34363A, 0xFFC8C8C8, 0xFFE2E2E2,
                                          0xFFE2E2E2};

// As TPdfPage::Draw without proPrinting: fills the rectangle with the night background, draws
// the page with the night colours and the form fields over it.
void DrawPageAtNight(TPdfPage& Page, const TPdfPixelTarget& Target, int X, int Y, int Width,
                     int Height, TPdfPageRotation Rotate, TPdfPageRenderOptions Options);

}  // namespace corvane
