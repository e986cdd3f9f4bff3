#include "core/night_rendering.h"

#include "core/progressive_render.h"

namespace corvane {

void DrawPageAtNight(TPdfPage& Page, const TPdfPixelTarget& Target, int X, int Y, int Width,
                     int Height, TPdfPageRotation Rotate, TPdfPageRenderOptions Options) {
  if (Width <= 0 || Height <= 0) return;
  // In one go: the budget is never spent.
  TPdfProgressiveRender render(Page, Target, X, Y, Width, Height, Rotate, Options, 0, &NightColors);
  render.Continue(TPdfProgressiveRender::TDuration::max());
}

}  // namespace corvane
