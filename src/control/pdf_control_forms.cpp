// Form fields in TPdfControl: the document's five form events, the form clipboard and focus.
// Placeholder bodies so the view links; the forms work replaces them.
#include "control/pdf_control.h"

namespace corvane {

void TPdfControl::focusOutEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusOutEvent(Event);
}

void TPdfControl::HandleFormInvalidate(TPdfDocument&, TPdfPage&, const TPdfRect&) {
  FRenderedPageIndex = -1;
  viewport()->update();
}
void TPdfControl::HandleFormOutputSelectedRect(TPdfDocument&, TPdfPage&, const TPdfRect&) {}
void TPdfControl::HandleFormGetCurrentPage(TPdfDocument&, TPdfPage*& CurrentPage) {
  CurrentPage = GetCurrentPage();
}
void TPdfControl::HandleFormFieldFocus(TPdfDocument&, const char16_t*, int, bool FieldFocused) {
  FFormFieldFocused = FieldFocused;
}
void TPdfControl::HandleExecuteNamedAction(TPdfDocument&, TPdfNamedActionType) {}

void TPdfControl::CopyFormTextToClipboard() {}
void TPdfControl::CutFormTextToClipboard() {}
void TPdfControl::PasteFormTextFromClipboard() {}
void TPdfControl::SelectAllFormText() {}

}  // namespace corvane
