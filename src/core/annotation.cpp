#include "core/annotation.h"

namespace corvane {

TPdfFormFieldList::TPdfFormFieldList(TPdfAnnotationList&) {}

TPdfAnnotationList::TPdfAnnotationList(TPdfPage& APage) : FPage(&APage) {}

TPdfAnnotationList::~TPdfAnnotationList() = default;

void TPdfAnnotationList::CloseAnnotations() {
  FFormFields.reset();
}

TPdfFormFieldList& TPdfAnnotationList::FormFields() {
  if (!FFormFields) FFormFields = std::make_unique<TPdfFormFieldList>(*this);
  return *FFormFields;
}

}  // namespace corvane
