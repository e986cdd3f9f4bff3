#include "shell/reading/view_zoom.h"

#include <cmath>
#include <iterator>

#include "control/pdf_control.h"
#include "core/page.h"

using corvane::TPdfControl;

int ZoomStepUp(int Percent) {
  for (int step : ZoomSteps)
    if (step > Percent) return step;
  return std::end(ZoomSteps)[-1];
}

int ZoomStepDown(int Percent) {
  for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it)
    if (*it < Percent) return *it;
  return ZoomSteps[0];
}

int ShownZoomPercent(TPdfControl& Control) {
  if (Control.ScaleMode() == corvane::smZoom) return Control.ZoomPercentage();
  corvane::TPdfPage* page = Control.CurrentPage();
  if (page == nullptr || !(page->Width() > 0) || !(page->Height() > 0)) return 0;
  const bool turned = Control.Rotation() == corvane::pr90Clockwise ||
                      Control.Rotation() == corvane::pr90CounterClockwide;
  const double across = turned ? page->Height() : page->Width();
  const double natural = across / 72.0 * (turned ? Control.logicalDpiY() : Control.logicalDpiX());
  return static_cast<int>(std::lround(Control.GetPageRect().Width() * 100.0 / natural));
}

void ZoomTo(TPdfControl& Control, int Percent) {
  Control.SetZoomPercentage(Percent);
  Control.SetScaleMode(corvane::smZoom);
}
