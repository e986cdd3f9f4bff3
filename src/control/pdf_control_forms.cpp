// Form fields in TPdfControl: the document's five form events, the form clipboard and focus.
// (The form layer's share of the mouse, wheel and key input is in the input and scrolling
// code, where it runs first.)
#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QMimeData>

#include "control/pdf_control.h"

namespace corvane {

void TPdfControl::focusOutEvent(QFocusEvent* Event) {
  if (FAllowFormEvents && HasCurrentPage()) GetCurrentPage()->FormEventKillFocus();
  QAbstractScrollArea::focusOutEvent(Event);
}

void TPdfControl::HandleFormInvalidate(TPdfDocument&, TPdfPage& Page, const TPdfRect& PageRect) {
  FRenderedPageIndex = -1;
  FFormOutputSelectedRects.clear();
  if (!testAttribute(Qt::WA_WState_Created)) return;
  const TRect r = PageRectToDeviceRect(Page, PageRect, true);
  viewport()->update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TPdfControl::HandleFormOutputSelectedRect(TPdfDocument&, TPdfPage&, const TPdfRect& PageRect) {
  if (testAttribute(Qt::WA_WState_Created)) FFormOutputSelectedRects.push_back(PageRect);
}

void TPdfControl::HandleFormGetCurrentPage(TPdfDocument&, TPdfPage*& CurrentPage) {
  CurrentPage = GetCurrentPage();
}

void TPdfControl::HandleFormFieldFocus(TPdfDocument&, const char16_t*, int, bool FieldFocused) {
  ClearSelection();
  FFormFieldFocused = FieldFocused;
  // Input methods (the way Japanese is typed) serve the view while a text field has the focus.
  setAttribute(Qt::WA_InputMethodEnabled, FieldFocused);
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
  emit FormFieldFocusChanged();
}

// Runs inside PDFium's form call (a button's action, the document's open action).
void TPdfControl::HandleExecuteNamedAction(TPdfDocument& Document,
                                           TPdfNamedActionType NamedAction) {
  switch (NamedAction) {
    case naPrint:
      PrintDocument();
      break;
    case naNextPage:
      SetPageIndex(FPageIndex + 1);
      break;
    case naPrevPage:
      SetPageIndex(FPageIndex - 1);
      break;
    case naFirstPage:
      SetPageIndex(0);
      break;
    case naLastPage:
      SetPageIndex(Document.PageCount() - 1);
      break;
  }
}

void TPdfControl::CopyFormTextToClipboard() {
  if (!FFormFieldFocused || !HasCurrentPage()) return;
  const std::u16string text = GetCurrentPage()->FormGetSelectedText();
  if (!text.empty()) QApplication::clipboard()->setText(QString::fromStdU16String(text));
}

void TPdfControl::CutFormTextToClipboard() {
  if (!FFormFieldFocused || !HasCurrentPage()) return;
  CopyFormTextToClipboard();
  GetCurrentPage()->FormReplaceSelection({});
}

void TPdfControl::PasteFormTextFromClipboard() {
  if (!FFormFieldFocused || !HasCurrentPage()) return;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return;
  GetCurrentPage()->FormReplaceSelection(data->text().toStdU16String());
}

void TPdfControl::SelectAllFormText() {
  if (!FFormFieldFocused || !HasCurrentPage()) return;
  GetCurrentPage()->FormSelectAllText();
}

}  // namespace corvane
