#include "core/annotation.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/document.h"
#include "core/form_fill.h"
#include "core/page.h"
#include "core/pdfium_strings.h"
#include "core/wide_string.h"

namespace corvane {

namespace {

// PDF field flag of each element, by the element's position in the set.
constexpr int kPdfFieldFlags[] = {0x1, 0x2, 0x4, 0x1000, 0x2000, 0x20000, 0x40000, 0x200000};

// Runs its action when the scope ends, also when an exception passes.
template <typename F>
class TScopeExit {
 public:
  explicit TScopeExit(F Action) : FAction(std::move(Action)) {}
  ~TScopeExit() { FAction(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F FAction;
};

}  // namespace

TPdfFormFieldType FormFieldTypeFromPdfium(int Type) {
  // Only the low byte counts: PDFium's -1 becomes 0xFF and so fftUnknown.
  const unsigned low = static_cast<unsigned>(Type) & 0xFF;
  return low <= fftXfaTextField ? static_cast<TPdfFormFieldType>(low) : fftUnknown;
}

int FormFieldFlagsToPdf(TPdfFormFieldFlags Flags) {
  int bits = 0;
  for (unsigned i = 0; i < std::size(kPdfFieldFlags); ++i) {
    if (Flags.contains(static_cast<TPdfFormFieldFlagsType>(i))) bits |= kPdfFieldFlags[i];
  }
  return bits;
}

TPdfFormFieldFlags PdfToFormFieldFlags(int Bits) {
  TPdfFormFieldFlags flags;
  for (unsigned i = 0; i < std::size(kPdfFieldFlags); ++i) {
    if (Bits & kPdfFieldFlags[i]) flags.insert(static_cast<TPdfFormFieldFlagsType>(i));
  }
  return flags;
}

// ---------------------------------------------------------------------------
// TPdfFormFieldList

TPdfFormFieldList::TPdfFormFieldList(TPdfAnnotationList& AAnnotations) {
  const int count = AAnnotations.Count();
  for (int i = 0; i < count; ++i) {
    TPdfAnnotation* annotation = AAnnotations.TryItems(i);
    if (annotation && annotation->IsFormField()) FItems.push_back(&annotation->FormField());
  }
}

TPdfFormField& TPdfFormFieldList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Index);
  return *FItems[Index];
}

void TPdfFormFieldList::DetachFormField(TPdfFormField* Field) {
  if (!Field) return;
  const auto it = std::find(FItems.begin(), FItems.end(), Field);
  if (it != FItems.end()) FItems.erase(it);
}

// ---------------------------------------------------------------------------
// TPdfAnnotationList

TPdfAnnotationList::TPdfAnnotationList(TPdfPage& APage) : FPage(&APage) {}

TPdfAnnotationList::~TPdfAnnotationList() {
  CloseAnnotations();
}

void TPdfAnnotationList::CloseAnnotations() {
  // Both members are emptied before any object goes, so the destructors' detach calls find
  // nothing to detach from.
  std::unique_ptr<TPdfFormFieldList> fields = std::move(FFormFields);
  fields.reset();
  std::vector<std::unique_ptr<TPdfAnnotation>> items = std::move(FItems);
  FItems.clear();
  items.clear();
}

int TPdfAnnotationList::Count() {
  return pdfium::FPDFPage_GetAnnotCount(FPage->Handle());
}

TPdfAnnotation& TPdfAnnotationList::Items(int Index) {
  TPdfAnnotation* annotation = TryItems(Index);
  if (!annotation) throw EPdfArgumentOutOfRange("Index", Index);
  return *annotation;
}

TPdfAnnotation* TPdfAnnotationList::TryItems(int Index) {
  FPage->Document().RequireActive();
  if (Index < 0 || static_cast<size_t>(Index) >= FItems.size() || !FItems[Index]) {
    FPDF_ANNOTATION h = pdfium::FPDFPage_GetAnnot(FPage->Handle(), Index);
    if (!h) return nullptr;
    auto annotation = std::make_unique<TPdfAnnotation>(*FPage, h);
    if (static_cast<size_t>(Index) >= FItems.size()) FItems.resize(Index + 1);
    FItems[Index] = std::move(annotation);
  }
  return FItems[Index].get();
}

int TPdfAnnotationList::FocusedIndex() {
  FPDF_FORMHANDLE form = FPage->Document().FormHandle();
  if (form == nullptr || !FPage->IsLoaded()) return -1;
  int pageIndex = -1;
  FPDF_ANNOTATION focused = nullptr;
  if (!pdfium::FORM_GetFocusedAnnot(form, &pageIndex, &focused) || focused == nullptr) return -1;
  // PDFium finds the annotation's dictionary among this page's only (-1 on another page).
  const int index = pdfium::FPDFPage_GetAnnotIndex(FPage->Handle(), focused);
  pdfium::FPDFPage_CloseAnnot(focused);
  return index;
}

TPdfFormFieldList& TPdfAnnotationList::FormFields() {
  if (!FFormFields) FFormFields = std::make_unique<TPdfFormFieldList>(*this);
  return *FFormFields;
}

void TPdfAnnotationList::FreeItem(TPdfAnnotation& Item) {
  for (auto& slot : FItems) {
    if (slot.get() == &Item) {
      slot.reset();
      return;
    }
  }
}

bool TPdfAnnotationList::NewTextAnnotation(const std::u16string& Text, const TPdfRect& R) {
  FPage->Document().RequireActive();
  FS_RECTF rect;
  rect.left = static_cast<float>(R.Left);
  rect.right = static_cast<float>(R.Right);
  rect.top = static_cast<float>(std::max(R.Top, R.Bottom));
  rect.bottom = static_cast<float>(std::min(R.Top, R.Bottom));
  FPDF_ANNOTATION h = pdfium::FPDFPage_CreateAnnot(FPage->Handle(), FPDF_ANNOT_TEXT);
  if (!h) return false;
  pdfium::FPDFAnnot_SetRect(h, &rect);
  pdfium::FPDFAnnot_SetStringValue(h, "Contents", AsPdfWide(Text));
  // The new annotation is made again on demand like any other.
  pdfium::FPDFPage_CloseAnnot(h);
  return true;
}

TPdfAnnotation* TPdfAnnotationList::FindLinkAnnotation(FPDF_LINK ALink) {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    TPdfAnnotation* annotation = TryItems(i);
    if (annotation && annotation->IsLink() &&
        pdfium::FPDFAnnot_GetLink(annotation->Handle()) == ALink) {
      return annotation;
    }
  }
  return nullptr;
}

void TPdfAnnotationList::DetachFormField(TPdfFormField* Field) {
  if (FFormFields) FFormFields->DetachFormField(Field);
}

// ---------------------------------------------------------------------------
// TPdfAnnotation

void TCloseAnnot::operator()(FPDF_ANNOTATION Handle) const {
  pdfium::FPDFPage_CloseAnnot(Handle);
}

TPdfAnnotation::TPdfAnnotation(TPdfPage& APage, FPDF_ANNOTATION AHandle)
    : FPage(&APage), FHandle(AHandle), FSubType(pdfium::FPDFAnnot_GetSubtype(AHandle)) {
  if (FSubType == FPDF_ANNOT_LINK) {
    InitLink();
  } else if (FSubType == FPDF_ANNOT_WIDGET || FSubType == FPDF_ANNOT_XFAWIDGET) {
    FFormField = std::make_unique<TPdfFormField>(*this);
  }
}

TPdfAnnotation::~TPdfAnnotation() = default;

TPdfFormField& TPdfAnnotation::FormField() const {
  if (!FFormField) throw EPdfException("The annotation is not a form field");
  return *FFormField;
}

TPdfRect TPdfAnnotation::AnnotationRect() const {
  FS_RECTF r{};
  if (!pdfium::FPDFAnnot_GetRect(Handle(), &r)) return TPdfRect::Empty();
  return TPdfRect::New(r.left, r.top, r.right, r.bottom);
}

// ---------------------------------------------------------------------------
// TPdfFormField

TPdfFormField::TPdfFormField(TPdfAnnotation& AAnnotation)
    : FPage(AAnnotation.FPage), FHandle(AAnnotation.Handle()), FAnnotation(&AAnnotation) {}

TPdfFormField::~TPdfFormField() {
  if (FPage->FAnnotations) FPage->FAnnotations->DetachFormField(this);
}

FPDF_FORMHANDLE TPdfFormField::Form() const {
  return FPage->Document().FormHandle();
}

bool TPdfFormField::IsXFAFormField() const {
  const int type = pdfium::FPDFAnnot_GetFormFieldType(Form(), FHandle);
  return type >= fftXFA && type <= fftXfaTextField;
}

TPdfFormFieldType TPdfFormField::FieldType() const {
  return FormFieldTypeFromPdfium(pdfium::FPDFAnnot_GetFormFieldType(Form(), FHandle));
}

TPdfFormFieldFlags TPdfFormField::Flags() const {
  return PdfToFormFieldFlags(pdfium::FPDFAnnot_GetFormFieldFlags(Form(), FHandle));
}

std::u16string TPdfFormField::Name() const {
  return ReadByteLengthString([this](FPDF_WCHAR* buffer, unsigned long length) {
    return pdfium::FPDFAnnot_GetFormFieldName(Form(), FHandle, buffer, length);
  });
}

std::u16string TPdfFormField::AlternateName() const {
  return ReadByteLengthString([this](FPDF_WCHAR* buffer, unsigned long length) {
    return pdfium::FPDFAnnot_GetFormFieldAlternateName(Form(), FHandle, buffer, length);
  });
}

std::u16string TPdfFormField::Value() const {
  return ReadByteLengthString([this](FPDF_WCHAR* buffer, unsigned long length) {
    return pdfium::FPDFAnnot_GetFormFieldValue(Form(), FHandle, buffer, length);
  });
}

std::u16string TPdfFormField::ExportValue() const {
  return ReadByteLengthString([this](FPDF_WCHAR* buffer, unsigned long length) {
    return pdfium::FPDFAnnot_GetFormFieldExportValue(Form(), FHandle, buffer, length);
  });
}

int TPdfFormField::OptionCount() const {
  return std::max(0, pdfium::FPDFAnnot_GetOptionCount(Form(), FHandle));
}

std::u16string TPdfFormField::GetOptionLabel(int Index) const {
  return ReadByteLengthString([this, Index](FPDF_WCHAR* buffer, unsigned long length) {
    return pdfium::FPDFAnnot_GetOptionLabel(Form(), FHandle, Index, buffer, length);
  });
}

bool TPdfFormField::IsOptionSelected(int OptionIndex) const {
  return pdfium::FPDFAnnot_IsOptionSelected(Form(), FHandle, OptionIndex) != 0;
}

bool TPdfFormField::Checked() const {
  return pdfium::FPDFAnnot_IsChecked(Form(), FHandle) != 0;
}

int TPdfFormField::ControlCount() const {
  return pdfium::FPDFAnnot_GetFormControlCount(Form(), FHandle);
}

int TPdfFormField::ControlIndex() const {
  return pdfium::FPDFAnnot_GetFormControlIndex(Form(), FHandle);
}

// --- Changes through the form-fill environment.

FPDF_ANNOTATION TPdfFormField::BeginEditFormField() {
  FPage->Document().RequireActive();
  int pageIndex = -1;
  FPDF_ANNOTATION focused = nullptr;
  if (!pdfium::FORM_GetFocusedAnnot(Form(), &pageIndex, &focused)) return nullptr;
  return focused;
}

void TPdfFormField::EndEditFormField(FPDF_ANNOTATION Previous) {
  if (Previous) {
    if (!pdfium::FORM_SetFocusedAnnot(Form(), Previous)) pdfium::FORM_ForceToKillFocus(Form());
    pdfium::FPDFPage_CloseAnnot(Previous);
  } else {
    pdfium::FORM_ForceToKillFocus(Form());
  }
}

void TPdfFormField::SetValue(const std::u16string& Value) {
  FPage->Document().RequireActive();
  if (ReadOnly()) return;
  {
    FPDF_ANNOTATION previous = BeginEditFormField();
    TScopeExit restore([&] { EndEditFormField(previous); });
    if (pdfium::FORM_SetFocusedAnnot(Form(), FHandle)) {
      FPDF_PAGE page = FPage->Handle();
      pdfium::FORM_SelectAllText(Form(), page);
      pdfium::FORM_ReplaceSelection(Form(), page, AsPdfWide(Value));
    }
  }
  RethrowPendingCallbackError();
}

bool TPdfFormField::SelectComboBoxOption(int OptionIndex) {
  return SelectListBoxOption(OptionIndex, true);
}

bool TPdfFormField::SelectListBoxOption(int OptionIndex, bool Selected) {
  FPage->Document().RequireActive();
  if (ReadOnly()) return false;
  bool result = false;
  {
    FPDF_ANNOTATION previous = BeginEditFormField();
    TScopeExit restore([&] { EndEditFormField(previous); });
    if (pdfium::FORM_SetFocusedAnnot(Form(), FHandle)) {
      result = pdfium::FORM_SetIndexSelected(Form(), FPage->Handle(), OptionIndex, Selected) != 0;
    }
  }
  RethrowPendingCallbackError();
  return result;
}

void TPdfFormField::SetChecked(bool Value) {
  FPage->Document().RequireActive();
  if (ReadOnly()) return;
  const TPdfFormFieldType type = FieldType();
  if (type != fftCheckBox && type != fftRadioButton && type != fftXFACheckBox) return;
  if (Value == Checked()) return;
  {
    FPDF_ANNOTATION previous = BeginEditFormField();
    TScopeExit restore([&] { EndEditFormField(previous); });
    if (pdfium::FORM_SetFocusedAnnot(Form(), FHandle)) {
      // The form environment toggles the field on the space bar.
      constexpr int kSpace = 0x20;
      FPDF_PAGE page = FPage->Handle();
      pdfium::FORM_OnKeyDown(Form(), page, kSpace, 0);
      pdfium::FORM_OnChar(Form(), page, kSpace, 0);
      pdfium::FORM_OnKeyUp(Form(), page, kSpace, 0);
    }
  }
  RethrowPendingCallbackError();
}

void TPdfFormField::SetFlags(TPdfFormFieldFlags Value) {
  FPage->Document().RequireActive();
  pdfium::FPDFAnnot_SetFormFieldFlags(Form(), FHandle, FormFieldFlagsToPdf(Value));
}

}  // namespace corvane
