// Mouse and keyboard input, text selection, clipboard, cursors and the triple-click timer of
// TPdfControl.
// Placeholder bodies so the view links; the input work replaces them.
#include <QMouseEvent>

#include "control/pdf_control.h"

namespace corvane {

void TPdfControl::mousePressEvent(QMouseEvent* Event) {
  QAbstractScrollArea::mousePressEvent(Event);
}
void TPdfControl::mouseMoveEvent(QMouseEvent* Event) {
  QAbstractScrollArea::mouseMoveEvent(Event);
}
void TPdfControl::mouseReleaseEvent(QMouseEvent* Event) {
  QAbstractScrollArea::mouseReleaseEvent(Event);
}
void TPdfControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  QAbstractScrollArea::mouseDoubleClickEvent(Event);
}
void TPdfControl::keyPressEvent(QKeyEvent* Event) {
  QAbstractScrollArea::keyPressEvent(Event);
}
void TPdfControl::keyReleaseEvent(QKeyEvent* Event) {
  QAbstractScrollArea::keyReleaseEvent(Event);
}
void TPdfControl::leaveEvent(QEvent* Event) {
  QAbstractScrollArea::leaveEvent(Event);
}
bool TPdfControl::focusNextPrevChild(bool Next) {
  return QAbstractScrollArea::focusNextPrevChild(Next);
}

void TPdfControl::MouseDown(TMouseButton, TShiftState, int, int) {}
void TPdfControl::MouseMove(TShiftState, int, int) {}
void TPdfControl::MouseUp(TMouseButton, TShiftState, int, int) {}
void TPdfControl::KeyDown(uint16_t&, TShiftState) {}
void TPdfControl::MouseLeave() {}
void TPdfControl::TrippleClickTimerExpired() {
  FTrippleClickTimer.stop();
  FCheckForTrippleClick = false;
}

void TPdfControl::SetCursor(TCursor Value) {
  FCursor = Value;
}

bool TPdfControl::ExtendSelection(int, int) {
  return false;
}
void TPdfControl::SetSelection(bool Active, int StartIndex, int StopIndex) {
  FSelStartCharIndex = StartIndex;
  FSelStopCharIndex = StopIndex;
  FSelectionActive = Active && StartIndex >= 0 && StopIndex >= 0;
  viewport()->update();
}
TPdfControlRectArray TPdfControl::GetSelectionRects() {
  return {};
}
void TPdfControl::InvalidateRectDiffs(const TPdfControlRectArray&, const TPdfControlRectArray&) {}
void TPdfControl::InvalidatePdfRectDiffs(const TPdfRectArray&, const TPdfRectArray&) {}

void TPdfControl::CopyToClipboard() {}
void TPdfControl::ClearSelection() {
  SetSelection(false, 0, 0);
}
void TPdfControl::SelectAll() {
  SelectText(0, -1);
}
void TPdfControl::SelectText(int, int) {}
bool TPdfControl::SelectWord(int) {
  return false;
}
bool TPdfControl::SelectLine(int) {
  return false;
}
QString TPdfControl::GetTextInRect(const TRect&) {
  return {};
}
int TPdfControl::SelStart() {
  return FSelectionActive && HasCurrentPage() ? std::min(FSelStartCharIndex, FSelStopCharIndex) : 0;
}
int TPdfControl::SelLength() {
  return FSelectionActive && HasCurrentPage() ? std::abs(FSelStartCharIndex - FSelStopCharIndex) + 1
                                              : 0;
}
QString TPdfControl::SelText() {
  return {};
}

}  // namespace corvane
