#pragma once
// Annotations of a page, made one by one on demand, and the interactive form fields behind
// the widget annotations.
//
// Ownership: page -> annotation list -> annotation objects -> each one's form field. The
// form-field list only refers to fields. Closing the page (or applying its changes)
// destroys every annotation and form-field object made from it.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/link.h"
#include "core/types.h"
#include "pdfium/pdfium.h"

namespace corvane {

class TPdfPage;
class TPdfAnnotation;
class TPdfAnnotationList;
class TPdfFormField;

// An annotation handle of PDFium's, closed when it goes.
struct TCloseAnnot {
  void operator()(FPDF_ANNOTATION Handle) const;
};
using TAnnotHandle = std::unique_ptr<std::remove_pointer_t<FPDF_ANNOTATION>, TCloseAnnot>;

// PDFium's form-field type numbers.
enum TPdfFormFieldType : uint8_t {
  fftUnknown = 0,
  fftPushButton = 1,
  fftCheckBox = 2,
  fftRadioButton = 3,
  fftComboBox = 4,
  fftListBox = 5,
  fftTextField = 6,
  fftSignature = 7,
  fftXFA = 8,
  fftXFACheckBox = 9,
  fftXFAComboBox = 10,
  fftXFAImageField = 11,
  fftXFAListBox = 12,
  fftXFAPushButton = 13,
  fftXFASignature = 14,
  fftXfaTextField = 15,
};

enum TPdfFormFieldFlagsType : uint8_t {
  fffReadOnly,
  fffRequired,
  fffNoExport,
  fffTextMultiLine,
  fffTextPassword,
  fffChoiceCombo,
  fffChoiceEdit,
  fffChoiceMultiSelect,
};
using TPdfFormFieldFlags = TSet<TPdfFormFieldFlagsType, uint8_t>;

// PDFium's form-field type number (or -1 for none) as a field type; unknown numbers are
// fftUnknown.
TPdfFormFieldType FormFieldTypeFromPdfium(int Type);

// The PDF field flag bits of a flag set, and back.
int FormFieldFlagsToPdf(TPdfFormFieldFlags Flags);
TPdfFormFieldFlags PdfToFormFieldFlags(int Bits);

// ---------------------------------------------------------------------------

// The form fields of a page's annotations at the time the list was made (every annotation
// object of the page is made for it). Refers to the fields; owns none.
class TPdfFormFieldList {
 public:
  explicit TPdfFormFieldList(TPdfAnnotationList& AAnnotations);
  TPdfFormFieldList(const TPdfFormFieldList&) = delete;
  TPdfFormFieldList& operator=(const TPdfFormFieldList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // EListError outside the list.
  TPdfFormField& Items(int Index) const;
  TPdfFormField& operator[](int Index) const { return Items(Index); }

 private:
  friend class TPdfAnnotationList;
  void DetachFormField(TPdfFormField* Field);

  std::vector<TPdfFormField*> FItems;
};

class TPdfAnnotationList {
 public:
  explicit TPdfAnnotationList(TPdfPage& APage);
  ~TPdfAnnotationList();
  TPdfAnnotationList(const TPdfAnnotationList&) = delete;
  TPdfAnnotationList& operator=(const TPdfAnnotationList&) = delete;

  // Destroys every annotation and form-field object of the page.
  void CloseAnnotations();

  // Asks PDFium each time; reopens a closed page.
  int Count();
  // The object of annotation Index, made on first use. EPdfArgumentOutOfRange for an index
  // the page does not have.
  TPdfAnnotation& Items(int Index);
  TPdfAnnotation& operator[](int Index) { return Items(Index); }
  // As Items, but nullptr for an index PDFium cannot open: real files' annotation lists hold
  // nulls, numbers, dangling references and dictionaries PDFium refuses. Walks over the
  // whole list skip those entries.
  TPdfAnnotation* TryItems(int Index);
  // The index of the annotation of this page whose form field has the keyboard focus, or -1.
  int FocusedIndex();
  // Some annotation object has been made since the page opened or the last close.
  bool AnnotationsLoaded() const { return !FItems.empty(); }
  TPdfFormFieldList& FormFields();
  // Destroys one annotation object (and its form field) before the page closes; its index
  // is made again on demand.
  void FreeItem(TPdfAnnotation& Item);

  // Adds a text annotation with Text as its contents. R's top and bottom may come in
  // either order.
  bool NewTextAnnotation(const std::u16string& Text, const TPdfRect& R);

 private:
  friend class TPdfPage;
  friend class TPdfFormField;

  // The link annotation whose PDFium link is ALink, making objects on the way; nullptr if
  // none.
  TPdfAnnotation* FindLinkAnnotation(FPDF_LINK ALink);
  void DetachFormField(TPdfFormField* Field);

  TPdfPage* FPage;
  // Slot i holds annotation i once made; may be shorter than Count().
  std::vector<std::unique_ptr<TPdfAnnotation>> FItems;
  std::unique_ptr<TPdfFormFieldList> FFormFields;
};

class TPdfAnnotation {
 public:
  // Made by the list; takes over AHandle.
  TPdfAnnotation(TPdfPage& APage, FPDF_ANNOTATION AHandle);
  ~TPdfAnnotation();
  TPdfAnnotation(const TPdfAnnotation&) = delete;
  TPdfAnnotation& operator=(const TPdfAnnotation&) = delete;

  bool IsLink() const { return FSubType == FPDF_ANNOT_LINK; }
  bool IsFormField() const { return FFormField != nullptr; }
  // EPdfException "The annotation is not a form field" for other annotations.
  TPdfFormField& FormField() const;
  // Empty when PDFium cannot tell.
  TPdfRect AnnotationRect() const;
  FPDF_ANNOTATION Handle() const { return FHandle.get(); }

  // --- Links. The type is fixed when the object is made.
  TPdfAnnotationLinkType LinkType() const { return FLinkType; }
  // Empty unless a URI link.
  std::u16string LinkUri() const;
  // The file of a remote-goto or launch link; empty otherwise.
  std::u16string LinkFileName() const;
  // Resolves the target of a goto, remote-goto or embedded-goto link. A remote goto is
  // resolved in ARemoteDocument, which must be given and open (EPdfException otherwise).
  // False, with LinkGotoDestination untouched, when there is nothing to resolve.
  bool GetLinkGotoDestination(std::unique_ptr<TPdfLinkGotoDestination>& LinkGotoDestination,
                              TPdfDocument* ARemoteDocument) const;

 private:
  friend class TPdfFormField;

  void InitLink();
  FPDF_ACTION GetLinkAction() const;

  TPdfPage* FPage;
  // Closed after the form field has gone (members go in reverse order).
  TAnnotHandle FHandle;
  std::unique_ptr<TPdfFormField> FFormField;
  int FSubType;
  FPDF_DEST FLinkDest = nullptr;
  TPdfAnnotationLinkType FLinkType = altUnsupported;
};

// An interactive form field. Changes go through the form-fill environment as if the user
// had made them, with the focus put back afterwards; read-only fields are left alone.
class TPdfFormField {
 public:
  // Made by the annotation.
  explicit TPdfFormField(TPdfAnnotation& AAnnotation);
  ~TPdfFormField();
  TPdfFormField(const TPdfFormField&) = delete;
  TPdfFormField& operator=(const TPdfFormField&) = delete;

  bool IsXFAFormField() const;
  TPdfFormFieldFlags Flags() const;
  // Also clears the read-only flag.
  void SetFlags(TPdfFormFieldFlags Value);
  bool ReadOnly() const { return Flags().contains(fffReadOnly); }
  std::u16string Name() const;
  std::u16string AlternateName() const;
  TPdfFormFieldType FieldType() const;
  std::u16string Value() const;
  void SetValue(const std::u16string& Value);
  std::u16string ExportValue() const;
  int OptionCount() const;
  std::u16string GetOptionLabel(int Index) const;
  std::u16string OptionLabels(int Index) const { return GetOptionLabel(Index); }
  bool IsOptionSelected(int OptionIndex) const;
  bool Checked() const;
  // Check boxes and radio buttons, by pressing the space bar on the field.
  void SetChecked(bool Value);
  // -1 when PDFium cannot tell.
  int ControlCount() const;
  int ControlIndex() const;
  bool SelectComboBoxOption(int OptionIndex);
  bool SelectListBoxOption(int OptionIndex, bool Selected);

  TPdfAnnotation& Annotation() const { return *FAnnotation; }
  FPDF_ANNOTATION Handle() const { return FHandle; }

 private:
  FPDF_FORMHANDLE Form() const;
  // The annotation focused before the edit (closed by EndEditFormField), or nullptr.
  FPDF_ANNOTATION BeginEditFormField();
  void EndEditFormField(FPDF_ANNOTATION Previous);

  TPdfPage* FPage;
  FPDF_ANNOTATION FHandle;
  TPdfAnnotation* FAnnotation;
};

}  // namespace corvane
