#pragma once
// TPdfDocument: one PDFium document, its bytes, its pages (made on demand), its form-fill
// environment and the events the form layer raises.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/form_fill.h"
#include "core/types.h"
#include "pdfium/pdfium.h"

namespace corvane {

class TPdfPage;
class TPdfPagePreviewRender;
class TPdfAttachmentList;
class TStream;

enum TPdfDocumentLoadOption : uint8_t { dloDefault, dloMemory, dloMMF, dloOnDemand };

enum TPdfFileIdType : uint8_t { pfiPermanent = 0, pfiChanging = 1 };

enum TPdfPrintMode : uint8_t {
  pmEMF = 0,
  pmTextMode = 1,
  pmPostScript2 = 2,
  pmPostScript3 = 3,
  pmPostScriptPassThrough2 = 4,
  pmPostScriptPassThrough3 = 5,
  pmEMFImageMasks = 6,
  pmPostScript3Type42 = 7,
  pmPostScript3Type42PassThrough = 8,
};

enum TPdfNamedActionType : uint8_t { naPrint, naNextPage, naPrevPage, naFirstPage, naLastPage };

// PDFium's save flags, passed unchanged.
enum TPdfDocumentSaveOption : uint8_t {
  dsoIncremental = 1,
  dsoNoIncremental = 2,
  dsoRemoveSecurity = 3,
};

// Fills Buffer with Size bytes from Position and returns true, or returns false.
using TPdfDocumentCustomReadProc =
    std::function<bool(void* Param, uint32_t Position, uint8_t* Buffer, uint32_t Size)>;

using TPdfFormInvalidateEvent =
    std::function<void(TPdfDocument& Document, TPdfPage& Page, const TPdfRect& PageRect)>;
using TPdfFormOutputSelectedRectEvent =
    std::function<void(TPdfDocument& Document, TPdfPage& Page, const TPdfRect& PageRect)>;
using TPdfFormGetCurrentPageEvent =
    std::function<void(TPdfDocument& Document, TPdfPage*& CurrentPage)>;
// Value is PDFium's buffer, valid only during the call.
using TPdfFormFieldFocusEvent = std::function<void(TPdfDocument& Document, const char16_t* Value,
                                                   int ValueLen, bool FieldFocused)>;
using TPdfExecuteNamedActionEvent =
    std::function<void(TPdfDocument& Document, TPdfNamedActionType NamedAction)>;

// The PDFium error text for a FPDF_GetLastError code.
const char* PdfErrorMessage(unsigned long Code);
// EPdfException with the text for FPDF_GetLastError.
[[noreturn]] void RaiseLastPdfError();

// ---------------------------------------------------------------------------
// The document this thread is loading (or whose page is opening), for the
// unsupported-feature handler.

TPdfDocument* CurrentlyLoadingDocument();

class TLoadingDocumentScope {
 public:
  explicit TLoadingDocumentScope(TPdfDocument* Document);
  ~TLoadingDocumentScope();
  TLoadingDocumentScope(const TLoadingDocumentScope&) = delete;
  TLoadingDocumentScope& operator=(const TLoadingDocumentScope&) = delete;

 private:
  TPdfDocument* FPrevious;
};

// ---------------------------------------------------------------------------

class TPdfDocument {
 public:
  // Reader record of an on-demand load; PDFium gets the address of FileAccess.
  struct TCustomLoadDataRec {
    void* Param = nullptr;
    TPdfDocumentCustomReadProc GetBlock;
    FPDF_FILEACCESS FileAccess{};
  };

  // Loads and initialises PDFium on first use (a missing library fails here).
  TPdfDocument();
  ~TPdfDocument();
  // PDFium keeps the address of the callback record: a document never moves.
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  // --- Loading. Passwords are UTF-8; an empty one is passed as none. Every load closes
  // first; a failed load leaves the document closed.
  void LoadFromFile(const std::string& FileName, const std::string& Password = {},
                    TPdfDocumentLoadOption LoadOption = dloDefault);
  // The stream is copied from its position; the caller may free it afterwards.
  void LoadFromStream(TStream& Stream, const std::string& Password = {});
  // The array is shared, not copied.
  void LoadFromBytes(std::shared_ptr<const std::vector<uint8_t>> Bytes,
                     const std::string& Password = {});
  void LoadFromBytes(std::shared_ptr<const std::vector<uint8_t>> Bytes, int64_t Index,
                     int64_t Count, const std::string& Password = {});
  // The memory is used in place and must stay valid and unchanged until Close.
  void LoadFromActiveBuffer(const void* Buffer, int64_t Size, const std::string& Password = {});
  // The stream is read on demand and must stay alive until Close.
  void LoadFromActiveStream(TStream* Stream, const std::string& Password = {});
  // ReadFunc is called on demand until Close.
  void LoadFromCustom(TPdfDocumentCustomReadProc ReadFunc, uint32_t Size, void* Param,
                      const std::string& Password = {});
  // An event handler's error raised while pages close and the form environment ends comes
  // out after the close.
  void Close();

  // --- Pages and facts.
  int PageCount() const { return static_cast<int>(FPages.size()); }
  // The page object, made on first use; EListError outside the list.
  TPdfPage& GetPage(int Index);
  TPdfPage& Pages(int Index) { return GetPage(Index); }
  bool IsPageLoaded(int PageIndex) const;
  // Width (X) and height (Y) in points, without making a page object; (0, 0) on failure.
  TPdfPoint GetPageSize(int Index) const;
  TPdfPoint PageSizes(int Index) const { return GetPageSize(Index); }

  std::u16string GetMetaText(const std::string& TagName) const;
  std::string GetFileIdentifier(TPdfFileIdType IdType) const;
  int FileVersion() const;
  uint32_t DocPermissions() const;
  int SecurityHandlerRevision() const;
  bool PrintScaling() const;
  int NumCopies() const;

  // Needs no document; false when PDFium refuses the mode or lacks the call.
  static bool SetPrintMode(TPdfPrintMode PrintMode);

  const std::string& FileName() const { return FFileName; }
  bool Active() const { return FDocument != nullptr; }
  bool UnsupportedFeatures() const { return FUnsupportedFeatures; }
  FPDF_DOCUMENT Handle() const { return FDocument; }
  FPDF_FORMHANDLE FormHandle() const { return FForm; }
  TPdfAttachmentList& Attachments() { return *FAttachments; }

  uint32_t FormFieldHighlightColor() const { return FFormFieldHighlightColor; }
  void SetFormFieldHighlightColor(uint32_t Value);
  int FormFieldHighlightAlpha() const { return FFormFieldHighlightAlpha; }
  // Clamped to 0..255.
  void SetFormFieldHighlightAlpha(int Value);
  bool PrintHidesFormFieldHighlight() const { return FPrintHidesFormFieldHighlight; }
  void SetPrintHidesFormFieldHighlight(bool Value) { FPrintHidesFormFieldHighlight = Value; }
  // Whether marks or form values changed since the last save.
  bool FormModified() const { return FFormModified; }
  // true: a form value changed; false: saved, every kind of change forgotten.
  void SetFormModified(bool Value);
  // The mark edits since the last save, and whether form values changed since.
  int UnsavedMarkEdits() const { return FUnsavedMarkEdits; }
  bool FormInputModified() const { return FFormInputModified; }
  void NoteMarkEdit();
  // The changes a document brought back from elsewhere holds unsaved.
  void SetUnsavedChanges(int MarkEdits, bool FormInput);

  // --- Editing, importing and saving.
  bool NewDocument();
  TPdfPage* NewPage(double Width, double Height, int Index = -1);
  TPdfPage* NewPage(int Index = -1);
  void DeletePage(int Index);
  bool ImportAllPages(TPdfDocument* Source, int Index = -1);
  // Range in PDFium's syntax, pages from 1 ("1,3,5-7"); empty imports every page.
  bool ImportPages(TPdfDocument* Source, const std::string& Range = {}, int Index = -1);
  // Count -1: to the end of Source.
  bool ImportPageRange(TPdfDocument* Source, int PageIndex, int Count = -1, int Index = -1);
  bool ImportPagesByIndex(TPdfDocument* Source, const std::vector<int>& PageIndices,
                          int Index = -1);
  static std::unique_ptr<TPdfDocument> CreateNPagesOnOnePageDocument(TPdfDocument* Source,
                                                                     double NewPageWidth,
                                                                     double NewPageHeight,
                                                                     int NumPagesXAxis,
                                                                     int NumPagesYAxis);
  static std::unique_ptr<TPdfDocument> CreateNPagesOnOnePageDocument(TPdfDocument* Source,
                                                                     int NumPagesXAxis,
                                                                     int NumPagesYAxis);
  bool ApplyViewerPreferences(TPdfDocument* Source);
  // FileVersion -1 keeps the document's own version.
  void SaveToFile(const std::string& FileName, TPdfDocumentSaveOption SaveOption = dsoNoIncremental,
                  int FileVersion = -1);
  void SaveToStream(TStream& Stream, TPdfDocumentSaveOption SaveOption = dsoNoIncremental,
                    int FileVersion = -1);
  void SaveToBytes(std::vector<uint8_t>& Bytes,
                   TPdfDocumentSaveOption SaveOption = dsoNoIncremental, int FileVersion = -1);

  // --- For the other classes of the document model.
  // "PDF document is not open" when closed.
  void RequireActive() const;
  // Called by a page's destructor: takes the page out of the list without freeing it.
  void DetachPage(TPdfPage* Page);
  // A fresh PDFium page for a page object that released its own.
  FPDF_PAGE ReloadPageHandle(TPdfPage& Page);
  // The already-made page object holding PageHandle, or nullptr.
  TPdfPage* FindLoadedPage(FPDF_PAGE PageHandle) const;

  // --- Events raised by the form-fill environment; unassigned ones are not raised.
  TPdfFormInvalidateEvent OnFormInvalidate;
  TPdfFormOutputSelectedRectEvent OnFormOutputSelectedRect;
  TPdfFormGetCurrentPageEvent OnFormGetCurrentPage;
  TPdfFormFieldFocusEvent OnFormFieldFocus;
  TPdfExecuteNamedActionEvent OnExecuteNamedAction;
  // After each mark edit or change of a form value.
  std::function<void(TPdfDocument& Document)> OnModified;

 private:
  friend class TPdfPage;
  friend class TPdfPagePreviewRender;
  friend struct TPdfFormFillHandler;
  friend void ::UnsupportedFeatureHandler(UNSUPPORT_INFO*, int);

  // Close without raising what the form callbacks kept.
  void CloseDocument();
  // The clean-up of a failed load: closes, and drops what the callbacks keep meanwhile, as
  // the load's own error is on its way.
  void AbandonLoad();
  void LoadFromMemoryBlock(const void* Data, int64_t Size, const std::string& Password);
  void LoadCustomRecord(const std::string& Password);
  static int CustomGetBlock(void* Param, unsigned long Position, unsigned char* Buffer,
                            unsigned long Size);
  void LoadFileIntoMemory(int64_t Size);
  void MapFile(int64_t Size);
  void FinishLoad();
  void SetupFormFill();
  void EndFormFill();
  void ApplyFormFieldHighlight();
  bool ImportPagesInternal(TPdfDocument* Source, const int* PageIndices, unsigned long Count,
                           const std::string& Range, int Index, bool ByRange);

  FPDF_DOCUMENT FDocument = nullptr;
  std::vector<std::unique_ptr<TPdfPage>> FPages;
  // Previews drawn in steps; ended before the document closes.
  std::vector<TPdfPagePreviewRender*> FPreviewRenders;
  std::unique_ptr<TPdfAttachmentList> FAttachments;
  std::string FFileName;
  int FFileHandle = -1;        // file of the mapped and on-demand modes
  size_t FFileMapping = 0;     // length of the mapped view in FBuffer; 0 when not mapped
  uint8_t* FBuffer = nullptr;  // the owned block or the mapped view
  std::unique_ptr<uint8_t[]> FOwnedBuffer;
  std::shared_ptr<const std::vector<uint8_t>> FBytes;
  bool FClosing = false;
  bool FUnsupportedFeatures = false;
  std::unique_ptr<TCustomLoadDataRec> FCustomLoadData;
  FPDF_FORMHANDLE FForm = nullptr;
  IPDF_JSPLATFORM FJSPlatform{};
  TPdfFormFillHandler FFormFillHandler{};
  uint32_t FFormFieldHighlightColor = 0xFFE4DD;
  int FFormFieldHighlightAlpha = 100;
  bool FPrintHidesFormFieldHighlight = true;
  bool FFormModified = false;
  bool FFormInputModified = false;
  int FUnsavedMarkEdits = 0;
};

}  // namespace corvane
