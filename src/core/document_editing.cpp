// TPdfDocument: new documents, new and deleted pages, imported pages, N pages on one sheet,
// viewer preferences and saving.
#include <algorithm>
#include <exception>
#include <iterator>
#include <type_traits>

#include "core/document.h"
#include "core/form_fill.h"
#include "core/page.h"
#include "core/stream.h"

namespace corvane {

namespace {

constexpr double kDefaultPageWidth = 595;
constexpr double kDefaultPageHeight = 842;

// PDFium's file-write record followed by the target stream. PDFium hands back the address of
// FileWrite, which is the address of the whole record.
struct TPdfSaveTarget {
  FPDF_FILEWRITE FileWrite;
  TStream* Stream;
  // The stream's own error, kept for the caller: it must not pass through PDFium's frames.
  std::exception_ptr Error;

  static int WriteBlock(FPDF_FILEWRITE* This, const void* Data, unsigned long Size) {
    auto* target = reinterpret_cast<TPdfSaveTarget*>(This);
    if (target->Error) return 0;
    try {
      // Files take short writes; only a stream that takes nothing (or raises) fails.
      target->Stream->WriteBuffer(Data, Size);
      return 1;
    } catch (...) {
      target->Error = std::current_exception();
      return 0;
    }
  }
};
static_assert(std::is_standard_layout_v<TPdfSaveTarget>);

}  // namespace

bool TPdfDocument::NewDocument() {
  Close();
  FDocument = pdfium::FPDF_CreateNewDocument();
  SetUnsavedChanges(0, false);
  return FDocument != nullptr;
}

TPdfPage* TPdfDocument::NewPage(double Width, double Height, int Index) {
  RequireActive();
  // PDFium takes a negative index as 0 and one past the end as the end.
  const int count = static_cast<int>(FPages.size());
  if (Index < 0 || Index > count) Index = count;
  FPDF_PAGE handle = pdfium::FPDFPage_New(FDocument, Index, Width, Height);
  if (!handle) return nullptr;
  // The entry goes in first, so that the list stays in step with PDFium if the page's
  // open notifications raise.
  FPages.insert(FPages.begin() + Index, nullptr);
  FPages[Index] = std::make_unique<TPdfPage>(*this, handle);
  return FPages[Index].get();
}

TPdfPage* TPdfDocument::NewPage(int Index) {
  return NewPage(kDefaultPageWidth, kDefaultPageHeight, Index);
}

void TPdfDocument::DeletePage(int Index) {
  RequireActive();
  if (Index < 0 || Index >= static_cast<int>(FPages.size())) throw EListError(Index);
  // Out of the list before it is freed, so that its DetachPage finds nothing to remove.
  std::unique_ptr<TPdfPage> page = std::move(FPages[Index]);
  FPages.erase(FPages.begin() + Index);
  page.reset();
  pdfium::FPDFPage_Delete(FDocument, Index);
  RethrowPendingCallbackError();
}

bool TPdfDocument::ImportPagesInternal(TPdfDocument* Source, const int* PageIndices,
                                       unsigned long Count, const std::string& Range, int Index,
                                       bool ByRange) {
  RequireActive();
  if (!Source) return false;
  Source->RequireActive();
  // PDFium adds a blank page for an index the source lacks before it gives up.
  const int sourceCount = pdfium::FPDF_GetPageCount(Source->FDocument);
  for (unsigned long i = 0; PageIndices && i < Count; ++i) {
    if (PageIndices[i] < 0 || PageIndices[i] >= sourceCount) return false;
  }
  const int oldCount = pdfium::FPDF_GetPageCount(FDocument);
  // PDFium refuses an index past the end; the list must agree with where the pages land.
  if (Index < 0 || Index > oldCount) Index = oldCount;
  bool result;
  if (ByRange) {
    result = pdfium::FPDF_ImportPages(FDocument, Source->FDocument,
                                      Range.empty() ? nullptr : Range.c_str(), Index) != 0;
  } else {
    result = pdfium::FPDF_ImportPagesByIndex(FDocument, Source->FDocument, PageIndices, Count,
                                             Index) != 0;
  }
  const int added = pdfium::FPDF_GetPageCount(FDocument) - oldCount;
  if (added > 0) {
    // Empty entries where the new pages are; their objects are made on demand.
    std::vector<std::unique_ptr<TPdfPage>> empty(static_cast<size_t>(added));
    const auto at = FPages.begin() + std::min<ptrdiff_t>(Index, std::ssize(FPages));
    FPages.insert(at, std::make_move_iterator(empty.begin()), std::make_move_iterator(empty.end()));
  }
  return result;
}

bool TPdfDocument::ImportAllPages(TPdfDocument* Source, int Index) {
  return ImportPagesInternal(Source, nullptr, 0, {}, Index, false);
}

bool TPdfDocument::ImportPages(TPdfDocument* Source, const std::string& Range, int Index) {
  return ImportPagesInternal(Source, nullptr, 0, Range, Index, true);
}

bool TPdfDocument::ImportPagesByIndex(TPdfDocument* Source, const std::vector<int>& PageIndices,
                                      int Index) {
  if (PageIndices.empty()) return ImportAllPages(Source, Index);
  return ImportPagesInternal(Source, PageIndices.data(), PageIndices.size(), {}, Index, false);
}

bool TPdfDocument::ImportPageRange(TPdfDocument* Source, int PageIndex, int Count, int Index) {
  RequireActive();
  if (!Source || PageIndex < 0) return false;
  const int sourceCount = Source->PageCount();
  if (Count == -1) {
    Count = sourceCount - PageIndex;
  } else if (Count <= 0) {
    return false;
  }
  // Wider than int: PageIndex + Count may not fit.
  if (static_cast<int64_t>(PageIndex) + Count > sourceCount) Count = sourceCount - PageIndex;
  if (Count <= 0) return false;
  if (PageIndex == 0 && Count == sourceCount) return ImportAllPages(Source, Index);
  return ImportPages(Source, Format("%d-%d", PageIndex + 1, PageIndex + Count), Index);
}

std::unique_ptr<TPdfDocument> TPdfDocument::CreateNPagesOnOnePageDocument(TPdfDocument* Source,
                                                                          double NewPageWidth,
                                                                          double NewPageHeight,
                                                                          int NumPagesXAxis,
                                                                          int NumPagesYAxis) {
  auto result = std::make_unique<TPdfDocument>();
  // PDFium takes the counts as unsigned sizes: a negative one would become a huge grid.
  const bool usable =
      NewPageWidth > 0 && NewPageHeight > 0 && NumPagesXAxis > 0 && NumPagesYAxis > 0;
  if (usable && Source && Source->Active()) {
    {
      TLoadingDocumentScope loading(result.get());
      result->FDocument = pdfium::FPDF_ImportNPagesToOne(
          Source->FDocument, static_cast<float>(NewPageWidth), static_cast<float>(NewPageHeight),
          static_cast<size_t>(NumPagesXAxis), static_cast<size_t>(NumPagesYAxis));
    }
    if (result->FDocument) {
      result->FinishLoad();
    } else {
      result->NewDocument();
    }
  } else {
    result->NewDocument();
  }
  return result;
}

std::unique_ptr<TPdfDocument> TPdfDocument::CreateNPagesOnOnePageDocument(TPdfDocument* Source,
                                                                          int NumPagesXAxis,
                                                                          int NumPagesYAxis) {
  TPdfPoint size{kDefaultPageWidth, kDefaultPageHeight};
  if (Source && Source->PageCount() > 0) size = Source->PageSizes(0);
  return CreateNPagesOnOnePageDocument(Source, size.X, size.Y, NumPagesXAxis, NumPagesYAxis);
}

bool TPdfDocument::ApplyViewerPreferences(TPdfDocument* Source) {
  RequireActive();
  if (!Source) return false;
  Source->RequireActive();
  return pdfium::FPDF_CopyViewerPreferences(FDocument, Source->FDocument) != 0;
}

void TPdfDocument::SaveToStream(TStream& Stream, TPdfDocumentSaveOption SaveOption,
                                int FileVersion) {
  RequireActive();
  TPdfSaveTarget target{{1, &TPdfSaveTarget::WriteBlock}, &Stream, nullptr};
  if (FForm) {
    // A field being edited commits its value before it is written.
    pdfium::FORM_ForceToKillFocus(FForm);
    pdfium::FORM_DoDocumentAAction(FForm, FPDFDOC_AACTION_WS);
    RethrowPendingCallbackError();
  }
  bool saved;
  if (FileVersion == -1) {
    saved = pdfium::FPDF_SaveAsCopy(FDocument, &target.FileWrite, SaveOption) != 0;
  } else {
    saved =
        pdfium::FPDF_SaveWithVersion(FDocument, &target.FileWrite, SaveOption, FileVersion) != 0;
  }
  // A document that was not written is not reported as saved, and its did-save action does
  // not run.
  if (target.Error) std::rethrow_exception(target.Error);
  if (!saved) throw EPdfException("Cannot save the PDF document");
  if (FForm) {
    pdfium::FORM_DoDocumentAAction(FForm, FPDFDOC_AACTION_DS);
    RethrowPendingCallbackError();
  }
}

void TPdfDocument::SaveToFile(const std::string& FileName, TPdfDocumentSaveOption SaveOption,
                              int FileVersion) {
  // Before the file is emptied: a closed document must not wipe an existing file.
  RequireActive();
  TFileStream file(FileName, fmCreate);
  SaveToStream(file, SaveOption, FileVersion);
}

void TPdfDocument::SaveToBytes(std::vector<uint8_t>& Bytes, TPdfDocumentSaveOption SaveOption,
                               int FileVersion) {
  RequireActive();
  TMemoryStream stream;
  SaveToStream(stream, SaveOption, FileVersion);
  Bytes = stream.TakeBytes();
}

}  // namespace corvane
