// TPdfPage: mouse, keyboard, clipboard and undo input for the form fields of the page. None
// of these reopens a closed page.
#include "core/annotation.h"
#include "core/document.h"
#include "core/form_fill.h"
#include "core/page.h"
#include "core/pdfium_strings.h"
#include "core/wide_string.h"

namespace corvane {

namespace {

// PDFium's answer as a Boolean, once an error that a form callback kept during the call has
// been raised.
bool Handled(FPDF_BOOL Result) {
  RethrowPendingCallbackError();
  return Result != 0;
}

}  // namespace

int TPdfPage::ShiftStateToFormModifiers(TShiftState Shift) {
  static constexpr struct {
    TShiftStateType State;
    int Flag;
  } kModifiers[] = {
      {ssShift, FWL_EVENTFLAG_ShiftKey},
      {ssCtrl, FWL_EVENTFLAG_ControlKey},
      {ssAlt, FWL_EVENTFLAG_AltKey},
      {ssLeft, FWL_EVENTFLAG_LeftButtonDown},
      {ssMiddle, FWL_EVENTFLAG_MiddleButtonDown},
      {ssRight, FWL_EVENTFLAG_RightButtonDown},
  };
  int flags = 0;
  for (const auto& m : kModifiers) {
    if (Shift.contains(m.State)) flags |= m.Flag;
  }
  return flags;
}

// --- Mouse

bool TPdfPage::FormEventFocus(TShiftState Shift, double PageX, double PageY) {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_OnFocus(FDocument->FormHandle(), FPage,
                                      ShiftStateToFormModifiers(Shift), PageX, PageY));
}

bool TPdfPage::FormEventMouseWheel(TShiftState Shift, int WheelDelta, double PageX, double PageY) {
  if (!IsValidForm()) return false;
  const FS_POINTF point{static_cast<float>(PageX), static_cast<float>(PageY)};
  // With Shift the wheel scrolls sideways.
  const bool sideways = Shift.contains(ssShift);
  return Handled(pdfium::FORM_OnMouseWheel(FDocument->FormHandle(), FPage,
                                           ShiftStateToFormModifiers(Shift), &point,
                                           sideways ? WheelDelta : 0, sideways ? 0 : WheelDelta));
}

bool TPdfPage::FormEventMouseMove(TShiftState Shift, double PageX, double PageY) {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_OnMouseMove(FDocument->FormHandle(), FPage,
                                          ShiftStateToFormModifiers(Shift), PageX, PageY));
}

bool TPdfPage::FormEventLButtonDown(TShiftState Shift, double PageX, double PageY) {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_OnLButtonDown(FDocument->FormHandle(), FPage,
                                            ShiftStateToFormModifiers(Shift), PageX, PageY));
}

bool TPdfPage::FormEventLButtonUp(TShiftState Shift, double PageX, double PageY) {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_OnLButtonUp(FDocument->FormHandle(), FPage,
                                          ShiftStateToFormModifiers(Shift), PageX, PageY));
}

bool TPdfPage::FormEventRButtonDown(TShiftState Shift, double PageX, double PageY) {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_OnRButtonDown(FDocument->FormHandle(), FPage,
                                            ShiftStateToFormModifiers(Shift), PageX, PageY));
}

bool TPdfPage::FormEventRButtonUp(TShiftState Shift, double PageX, double PageY) {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_OnRButtonUp(FDocument->FormHandle(), FPage,
                                          ShiftStateToFormModifiers(Shift), PageX, PageY));
}

// --- Keyboard

bool TPdfPage::FormEventKeyDown(uint16_t KeyCode, TShiftState Shift) {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_OnKeyDown(FDocument->FormHandle(), FPage, KeyCode,
                                        ShiftStateToFormModifiers(Shift)));
}

bool TPdfPage::FormEventKeyUp(uint16_t KeyCode, TShiftState Shift) {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_OnKeyUp(FDocument->FormHandle(), FPage, KeyCode,
                                      ShiftStateToFormModifiers(Shift)));
}

bool TPdfPage::FormEventKeyPress(uint16_t Key, TShiftState Shift) {
  if (!IsValidForm()) return false;
  return Handled(
      pdfium::FORM_OnChar(FDocument->FormHandle(), FPage, Key, ShiftStateToFormModifiers(Shift)));
}

// --- Text of the focused field

std::u16string TPdfPage::FormGetFocusedText() {
  if (!IsValidForm()) return {};
  FPDF_FORMHANDLE form = FDocument->FormHandle();
  // Two bytes or fewer: the terminator alone.
  return ReadByteLengthString(
      [this, form](void* buffer, unsigned long length) {
        return pdfium::FORM_GetFocusedText(form, FPage, buffer, length);
      },
      3);
}

std::u16string TPdfPage::FormGetSelectedText() {
  if (!IsValidForm()) return {};
  FPDF_FORMHANDLE form = FDocument->FormHandle();
  return ReadByteLengthString(
      [this, form](void* buffer, unsigned long length) {
        return pdfium::FORM_GetSelectedText(form, FPage, buffer, length);
      },
      3);
}

// PDFium reports nothing here: true whenever the form environment got the text.
bool TPdfPage::FormReplaceSelection(const std::u16string& ANewText) {
  if (!IsValidForm()) return false;
  pdfium::FORM_ReplaceSelection(FDocument->FormHandle(), FPage, AsPdfWide(ANewText));
  RethrowPendingCallbackError();
  return true;
}

bool TPdfPage::FormReplaceAndKeepSelection(const std::u16string& ANewText) {
  if (!IsValidForm()) return false;
  pdfium::FORM_ReplaceAndKeepSelection(FDocument->FormHandle(), FPage, AsPdfWide(ANewText));
  RethrowPendingCallbackError();
  return true;
}

bool TPdfPage::FormSelectAllText() {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_SelectAllText(FDocument->FormHandle(), FPage));
}

// --- Undo

bool TPdfPage::FormCanUndo() {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_CanUndo(FDocument->FormHandle(), FPage));
}

bool TPdfPage::FormCanRedo() {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_CanRedo(FDocument->FormHandle(), FPage));
}

bool TPdfPage::FormUndo() {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_Undo(FDocument->FormHandle(), FPage));
}

bool TPdfPage::FormRedo() {
  if (!IsValidForm()) return false;
  return Handled(pdfium::FORM_Redo(FDocument->FormHandle(), FPage));
}

// Deliberately without the form check: PDFium answers missing handles with -1 (fftUnknown).
TPdfFormFieldType TPdfPage::HasFormFieldAtPoint(double X, double Y) {
  return FormFieldTypeFromPdfium(
      pdfium::FPDFPage_HasFormFieldAtPoint(FDocument->FormHandle(), FPage, X, Y));
}

}  // namespace corvane
