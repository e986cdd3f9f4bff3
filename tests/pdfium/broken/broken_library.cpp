// A stand-in library that exports every bound name but one (hidden by its version script),
// to check how the loader treats a library that lacks a required function.
#include "pdfium/pdfium_functions.h"

#define CORVANE_EXPORT_EMPTY(result, name, params) \
  extern "C" __attribute__((visibility("default"))) void name() {}
#define CORVANE_SKIP(result, name, params)
PDFIUM_FUNCTION_TABLE(CORVANE_EXPORT_EMPTY, CORVANE_SKIP)
