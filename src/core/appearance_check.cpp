#include "core/appearance_check.h"

#include <memory>
#include <type_traits>

#include "core/annotation.h"
#include "core/page.h"
#include "pdfium/pdfium.h"

namespace corvane {

namespace {

// A non-empty state name: flattening then looks the state up by name, which is checked.
bool HasAppearanceState(FPDF_ANNOTATION Annot) {
  const FPDF_OBJECT_TYPE type = pdfium::FPDFAnnot_GetValueType(Annot, "AS");
  if (type != FPDF_OBJECT_NAME && type != FPDF_OBJECT_STRING) return false;
  // The length counts bytes of UTF-16 with the terminator.
  return pdfium::FPDFAnnot_GetStringValue(Annot, "AS", nullptr, 0) > sizeof(FPDF_WCHAR);
}

bool AppearanceResolves(FPDF_ANNOTATION Annot) {
  if (!pdfium::FPDFAnnot_HasKey(Annot, "AP") || HasAppearanceState(Annot)) return true;
  return pdfium::FPDFAnnot_GetAP(Annot, FPDF_ANNOT_APPEARANCEMODE_NORMAL, nullptr, 0) >
         sizeof(FPDF_WCHAR);
}

}  // namespace

bool TPdfAppearanceCheck::CanFlatten(TPdfPage& Page) {
  FPDF_PAGE page = Page.Handle();
  if (!page) return true;
  const int count = pdfium::FPDFPage_GetAnnotCount(page);
  for (int i = 0; i < count; ++i) {
    const TAnnotHandle annot(pdfium::FPDFPage_GetAnnot(page, i));
    if (annot && !AppearanceResolves(annot.get())) return false;
  }
  return true;
}

}  // namespace corvane
