#pragma once
// One-time loading and initialisation of PDFium for the document model.
#include <string>

#include "pdfium/pdfium.h"

// Set before the first document is created to load another file or folder; empty by default.
extern std::string LibraryFileName;
extern std::string LibraryFolder;

// Loads, binds and initialises PDFium once for each load of the library (after
// pdfium::UnloadPdfiumLibrary the next call loads it again); a failure leaves it
// uninitialised, so the next call tries again. Safe to call from any thread.
void EnsurePdfiumInitialized();

// PDFium's report of an unsupported feature; defined with the form-fill environment.
void UnsupportedFeatureHandler(UNSUPPORT_INFO* info, int type);
