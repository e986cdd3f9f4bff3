#include "core/signatures.h"

namespace corvane {

int SignatureCount(TPdfDocument& Document) {
  Document.RequireActive();
  // PDFium answers -1 for a document it cannot read the fields of: no signature it knows of.
  const int count = pdfium::FPDF_GetSignatureCount(Document.Handle());
  return count > 0 ? count : 0;
}

TPdfDocumentSaveOption SignatureKeepingSaveOption(TPdfDocument& Document) {
  return SignatureCount(Document) > 0 ? dsoIncremental : dsoNoIncremental;
}

}  // namespace corvane
