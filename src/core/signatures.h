#pragma once
// Digital signatures of a document, as far as saving needs to know them: a signed document is
// saved as an incremental update, so that every signature still covers the bytes it signed.
#include "core/document.h"

namespace corvane {

// The number of signature fields of the active Document.
int SignatureCount(TPdfDocument& Document);

// How Document keeps its signatures when it is saved: incremental when it has any.
TPdfDocumentSaveOption SignatureKeepingSaveOption(TPdfDocument& Document);

}  // namespace corvane
