#pragma once
// The zoom steps of the document window and the zoom a page view shows at.
namespace corvane {
class TPdfControl;
}

// The steps Ctrl+Plus and Ctrl+Minus go through, in percent.
inline constexpr int ZoomSteps[] = {25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};

// The first step above / below Percent; the end step itself at the ends.
int ZoomStepUp(int Percent);
int ZoomStepDown(int Percent);

// The size the view draws its page at, in percent of the page's size at the screen's
// resolution (the fitted modes included); 0 without a page.
int ShownZoomPercent(corvane::TPdfControl& Control);

// Zooms the view to Percent in zoom mode.
void ZoomTo(corvane::TPdfControl& Control, int Percent);
