#include "cli/document_io.h"

#include <vector>

#include "cli/output.h"
#include "core/document.h"

namespace corvane::cli {

std::string PasswordOption(const TArguments& A) {
  return A.Value("--password").value_or("");
}

TPageSpan SelectedPages(const TArguments& A, const TPdfDocument& Document) {
  if (auto page = A.Value("--page")) {
    const int index = ParsePageNumber(*page, Document.PageCount());
    return {index, index};
  }
  return {0, Document.PageCount() - 1};
}

void OpenDocument(TPdfDocument& Document, const std::string& FileName, const std::string& Password,
                  TPdfDocumentLoadOption Option) {
  Document.LoadFromFile(FileName, Password, Option);
  // Loads that find nothing to read return without an error; for a command that is one.
  if (!Document.Active()) throw EPdfException(PdfErrorMessage(FPDF_ERR_FORMAT));
}

void SaveDocument(TPdfDocument& Document, const std::string& FileName) {
  std::vector<uint8_t> bytes;
  Document.SaveToBytes(bytes);
  // PDFium writes at least a header for any document it manages to save.
  if (bytes.empty()) throw EPdfException("The document could not be saved");
  WriteWholeFile(FileName, bytes.data(), bytes.size());
}

}  // namespace corvane::cli
