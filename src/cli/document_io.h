#pragma once
// Loading and saving documents for the subcommands.
#include <string>

namespace corvane {
class TPdfDocument;
}

namespace corvane::cli {

// Loads FileName; a file PDFium cannot load raises its error message.
void OpenDocument(TPdfDocument& Document, const std::string& FileName, const std::string& Password);

// Saves into a temporary file beside FileName and renames it over FileName, so that a
// failure leaves no half-written file and FileName may be the document's own source.
void SaveDocument(TPdfDocument& Document, const std::string& FileName);

}  // namespace corvane::cli
