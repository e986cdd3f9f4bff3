#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <string>

#include "pdfium/pdfium.h"
#include "platform/errors.h"

// Each test runs in a process of its own (ctest), so each starts with nothing loaded.
namespace {

constexpr unsigned kAllMasked = 0x1F80;

bool EverySlotIsStub() {
  int count = 0;
  const pdfium::TBindingRow* rows = pdfium::BindingTable(&count);
  for (int i = 0; i < count; ++i)
    if (!rows[i].HoldsStub()) return false;
  return true;
}

std::string MessageOf(void (*call)()) {
  try {
    call();
  } catch (const Exception& e) {
    return e.what();
  }
  return "<no exception>";
}

TEST(Binding, CallBeforeLoadingRaisesNotLoaded) {
  EXPECT_EQ(MessageOf([] { pdfium::FPDF_GetPageCount(nullptr); }), "libpdfium.so is not loaded");
  EXPECT_EQ(MessageOf([] { pdfium::FPDF_BStr_Init(nullptr); }), "libpdfium.so is not loaded");
  EXPECT_FALSE(pdfium::IsXfaBuild());
  EXPECT_TRUE(EverySlotIsStub());
}

TEST(Binding, TableHasRequiredAndOptionalRows) {
  int count = 0;
  const pdfium::TBindingRow* rows = pdfium::BindingTable(&count);
  ASSERT_GE(count, 9);
  const char* first[] = {
      "FPDF_InitLibraryWithConfig", "FPDF_InitLibrary",       "FPDF_DestroyLibrary",
      "FPDF_SetSandBoxPolicy",      "FPDF_SetPrintMode",      "FPDF_LoadDocument",
      "FPDF_LoadMemDocument",       "FPDF_LoadMemDocument64", "FPDF_LoadCustomDocument"};
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(rows[i].Name, first[i]);
  for (const char* name :
       {"FPDF_RenderPageSkia", "FPDF_GetRecommendedV8Flags",
        "FPDF_GetArrayBufferAllocatorSharedInstance", "FPDF_BStr_Init", "FPDF_BStr_Set",
        "FPDF_BStr_Clear", "FPDF_FFLDrawSkia", "FPDF_RenderPage", "FPDF_SetPrintMode"}) {
    bool found = false;
    for (int i = 0; i < count; ++i) {
      if (std::string(rows[i].Name) == name) {
        found = true;
        EXPECT_EQ(rows[i].Optional, 1) << name;
        EXPECT_EQ(rows[i].StubWhenMissing, 1) << name;
      }
    }
    EXPECT_TRUE(found) << name;
  }
}

TEST(Binding, MissingLibraryRaisesOSErrorAndNextLoadTriesAgain) {
  try {
    pdfium::LoadPdfiumFromFolder("/nonexistent-corvane-folder");
    FAIL() << "no error";
  } catch (const EOSError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("システム エラー。コード: ", 0), 0u) << message;
    const std::string tail = ".\n\n/nonexistent-corvane-folder/libpdfium.so";
    ASSERT_GE(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    EXPECT_NE(e.ErrorCode(), 0);
  }
  EXPECT_FALSE(pdfium::LibraryIsLoaded());
  EXPECT_TRUE(EverySlotIsStub());
  pdfium::LoadPdfiumFromFolder(CORVANE_BIN_DIR);
  EXPECT_TRUE(pdfium::LibraryIsLoaded());
  pdfium::UnloadPdfiumLibrary();
}

TEST(Binding, MissingRequiredFunctionResetsEveryBinding) {
  EXPECT_EQ(MessageOf([] { pdfium::LoadPdfiumFromFolder(CORVANE_BROKEN_PDFIUM_DIR); }),
            "Symbol \"FPDF_LoadPage\" was not found in libpdfium.so");
  EXPECT_FALSE(pdfium::LibraryIsLoaded());
  EXPECT_TRUE(EverySlotIsStub());
  EXPECT_EQ(MessageOf([] { pdfium::FPDF_GetPageCount(nullptr); }), "libpdfium.so is not loaded");
  // The real library still loads afterwards.
  pdfium::LoadPdfiumFromFolder(std::string(CORVANE_BIN_DIR) + "/");
  EXPECT_TRUE(pdfium::LibraryIsLoaded());
  pdfium::UnloadPdfiumLibrary();
}

TEST(Binding, RealLibraryBindsMasksAndStubsTheOptionalRows) {
  _mm_setcsr(_mm_getcsr() & ~kAllMasked);
  pdfium::LoadPdfiumFromFolder(CORVANE_BIN_DIR);
  EXPECT_EQ(_mm_getcsr() & kAllMasked, kAllMasked);
  EXPECT_FALSE(pdfium::IsXfaBuild());
  EXPECT_EQ(MessageOf([] { pdfium::FPDF_BStr_Init(nullptr); }), "PDFium function is not supported");
  EXPECT_EQ(MessageOf([] { pdfium::FPDF_SetPrintMode(0); }), "PDFium function is not supported");
  // A second load is a no-op; the library works.
  pdfium::LoadPdfiumLibrary("/nonexistent/libpdfium.so");
  FPDF_DOCUMENT doc = pdfium::FPDF_CreateNewDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(pdfium::FPDF_GetPageCount(doc), 0);
  pdfium::FPDF_CloseDocument(doc);
  pdfium::UnloadPdfiumLibrary();
  EXPECT_TRUE(EverySlotIsStub());
}

TEST(Binding, EachLoadHasAnIdOfItsOwn) {
  EXPECT_EQ(pdfium::LoadedLibraryId(), 0u);
  pdfium::LoadPdfiumFromFolder(CORVANE_BIN_DIR);
  const unsigned first = pdfium::LoadedLibraryId();
  EXPECT_NE(first, 0u);
  pdfium::LoadPdfiumFromFolder(CORVANE_BIN_DIR);  // already loaded: the same load
  EXPECT_EQ(pdfium::LoadedLibraryId(), first);
  pdfium::UnloadPdfiumLibrary();
  EXPECT_EQ(pdfium::LoadedLibraryId(), 0u);
  pdfium::LoadPdfiumFromFolder(CORVANE_BIN_DIR);
  EXPECT_NE(pdfium::LoadedLibraryId(), 0u);
  EXPECT_NE(pdfium::LoadedLibraryId(), first);
  // Initialised again: the library works.
  FPDF_DOCUMENT doc = pdfium::FPDF_CreateNewDocument();
  ASSERT_NE(doc, nullptr);
  pdfium::FPDF_CloseDocument(doc);
  pdfium::UnloadPdfiumLibrary();
}

}  // namespace

namespace {

TEST(Binding, DefaultNameLoadsFromTheExecutablesFolder) {
  pdfium::LoadPdfiumLibrary(std::string());
  EXPECT_TRUE(pdfium::LibraryIsLoaded());
  pdfium::UnloadPdfiumLibrary();
}

}  // namespace
