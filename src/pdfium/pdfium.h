#pragma once
// The PDFium C interface as this program sees it: the types, one function-pointer slot per
// bound function (in namespace pdfium, named after the function), and the loader.
//
// Before the library is loaded, and after a failed load, every slot leads to a stub that
// raises, so a call made too early fails with a message instead of jumping into nothing.
#include <string>

#include "pdfium/pdfium_functions.h"

namespace pdfium {

#define CORVANE_DECLARE_SLOT(result, name, params) extern result(*name) params;
PDFIUM_FUNCTION_TABLE(CORVANE_DECLARE_SLOT, CORVANE_DECLARE_SLOT)
#undef CORVANE_DECLARE_SLOT

// The file name used when none is given.
extern const char* const DefaultLibraryName;

// Raise "<library> is not loaded" / "PDFium function is not supported".
[[noreturn]] void NotLoadedStub();
[[noreturn]] void NotSupportedStub();

// Every slot back to the not-loaded stub.
void ResetBindings();

// Loads and binds the library (empty: the default name); does nothing once loaded.
void LoadPdfiumLibrary(const std::string& fileName);
// Loads the default file name from Folder, or from the usual search order when it is empty.
void LoadPdfiumFromFolder(const std::string& folder);

bool IsXfaBuild();
bool LibraryIsLoaded();
// Names the library's current load: 0 while it is not loaded, a number not used before after
// each load. Safe to read from any thread.
unsigned LoadedLibraryId();

// Destroys and unloads the library; also run at program exit. Every document must be gone.
void UnloadPdfiumLibrary();

// One row of the binding table.
struct TBindingRow {
  void* Slot;  // address of the function-pointer variable
  void (*AssignNotLoaded)();
  void (*AssignNotSupported)();
  bool (*HoldsStub)();
  const char* Name;
  unsigned char StubWhenMissing;
  unsigned char Optional;
};
const TBindingRow* BindingTable(int* count);

}  // namespace pdfium
