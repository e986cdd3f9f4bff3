#pragma once
// Scrolling the page view just far enough that a rectangle of it is in sight.
#include <QRect>

namespace corvane {

class TPdfControl;

// Target in client pixels; the nearest edges are brought in, the start of a target larger
// than the view first. True when the view moved.
bool ScrollIntoView(TPdfControl& Control, const QRect& Target);

}  // namespace corvane
