#pragma once
// Annotations and form fields of a page.
#include <cstdint>
#include <memory>

namespace corvane {

class TPdfPage;
class TPdfAnnotationList;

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

class TPdfFormFieldList {
 public:
  explicit TPdfFormFieldList(TPdfAnnotationList& AAnnotations);
};

class TPdfAnnotationList {
 public:
  explicit TPdfAnnotationList(TPdfPage& APage);
  ~TPdfAnnotationList();
  TPdfAnnotationList(const TPdfAnnotationList&) = delete;
  TPdfAnnotationList& operator=(const TPdfAnnotationList&) = delete;

  // Destroys every annotation and form-field object of the page.
  void CloseAnnotations();
  TPdfFormFieldList& FormFields();

 private:
  TPdfPage* FPage;
  std::unique_ptr<TPdfFormFieldList> FFormFields;
};

}  // namespace corvane
