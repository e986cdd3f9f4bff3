#include "core/document.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/attachment.h"
#include "core/library.h"
#include "core/page.h"
#include "core/page_preview_render.h"
#include "core/pdfium_strings.h"
#include "core/stream.h"

namespace corvane {

namespace {

thread_local TPdfDocument* tLoadingDocument = nullptr;

// PDFium takes no password as a null pointer.
const char* PasswordArg(const std::string& Password) {
  return Password.empty() ? nullptr : Password.c_str();
}

// Reads Size bytes at Position; returns how many arrived before the end or an error.
size_t ReadFileAt(int Handle, uint8_t* Buffer, size_t Size, off_t Position) {
  size_t done = 0;
  while (done < Size) {
    const ssize_t n = ::pread(Handle, Buffer + done, Size - done, Position + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t ReadStreamFully(TStream& Stream, uint8_t* Buffer, size_t Size) {
  size_t done = 0;
  while (done < Size) {
    const size_t n = Stream.Read(Buffer + done, Size - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

// The PDFium binding slot of Name holds one of the binding's stubs.
bool PdfiumFunctionMissing(const char* Name) {
  int count = 0;
  const pdfium::TBindingRow* rows = pdfium::BindingTable(&count);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(rows[i].Name, Name) == 0) return rows[i].HoldsStub();
  }
  return true;
}

}  // namespace

const char* PdfErrorMessage(unsigned long Code) {
  switch (Code) {
    case FPDF_ERR_SUCCESS:
      return "No error";
    case FPDF_ERR_FILE:
      return "File not found or can't be opened";
    case FPDF_ERR_FORMAT:
      return "File is not a PDF document or is corrupted";
    case FPDF_ERR_PASSWORD:
      return "Password required oder invalid password";
    case FPDF_ERR_SECURITY:
      return "Security schema is not support";
    case FPDF_ERR_PAGE:
      return "Page does not exist or data error";
    case FPDF_ERR_XFALOAD:
      return "Load XFA error";
    case FPDF_ERR_XFALAYOUT:
      return "Layout XFA error";
    default:
      return "Unknown error";
  }
}

void RaiseLastPdfError() {
  throw EPdfException(PdfErrorMessage(pdfium::FPDF_GetLastError()));
}

namespace {

// FPDF_LoadPage, raising the PDFium error when it fails. PDFium sets no code for a page it
// cannot load, and the code it holds is that of the last failed document load, of any
// document: unless the call changed it, the failure is reported as code 6, never as
// "No error" or another file's fault.
FPDF_PAGE LoadPageOrRaise(FPDF_DOCUMENT Document, int Index) {
  const unsigned long before = pdfium::FPDF_GetLastError();
  FPDF_PAGE page = pdfium::FPDF_LoadPage(Document, Index);
  if (page) return page;
  unsigned long code = pdfium::FPDF_GetLastError();
  if (code == before || code == FPDF_ERR_SUCCESS) code = FPDF_ERR_PAGE;
  throw EPdfException(PdfErrorMessage(code));
}

}  // namespace

TPdfDocument* CurrentlyLoadingDocument() {
  return tLoadingDocument;
}

TLoadingDocumentScope::TLoadingDocumentScope(TPdfDocument* Document) : FPrevious(tLoadingDocument) {
  tLoadingDocument = Document;
}

TLoadingDocumentScope::~TLoadingDocumentScope() {
  tLoadingDocument = FPrevious;
}

// ---------------------------------------------------------------------------

TPdfDocument::TPdfDocument() : FAttachments(std::make_unique<TPdfAttachmentList>(*this)) {
  EnsurePdfiumInitialized();
}

TPdfDocument::~TPdfDocument() {
  {
    TDropCallbackErrors drop;
    CloseDocument();
  }
  FAttachments.reset();
}

void TPdfDocument::Close() {
  CloseDocument();
  // Closing pages and ending the form environment notify the handlers; an error of theirs
  // comes out once the document is closed.
  RethrowPendingCallbackError();
}

void TPdfDocument::AbandonLoad() {
  TDropCallbackErrors drop;
  CloseDocument();
}

void TPdfDocument::CloseDocument() {
  struct TClosingFlag {
    bool& Flag;
    explicit TClosingFlag(bool& AFlag) : Flag(AFlag) { Flag = true; }
    ~TClosingFlag() { Flag = false; }
  } closing(FClosing);

  for (TPdfPagePreviewRender* preview : std::exchange(FPreviewRenders, {})) {
    preview->Abandon();
    preview->FDocument = nullptr;
  }

  // The pages leave the list before they go, so callbacks made while a page closes never
  // see a half-destroyed list.
  std::vector<std::unique_ptr<TPdfPage>> pages = std::move(FPages);
  FPages.clear();
  for (auto& page : pages) page.reset();

  FUnsupportedFeatures = false;
  if (FDocument) {
    if (FForm) EndFormFill();
    pdfium::FPDF_CloseDocument(FDocument);
    FDocument = nullptr;
  }
  FCustomLoadData.reset();
  if (FFileMapping != 0) {
    if (FBuffer) ::munmap(FBuffer, FFileMapping);
    FBuffer = nullptr;
    FFileMapping = 0;
  } else if (FBuffer) {
    FOwnedBuffer.reset();
    FBuffer = nullptr;
  }
  FBytes.reset();
  if (FFileHandle >= 0) {
    ::close(FFileHandle);
    FFileHandle = -1;
  }
  FFileName.clear();
  SetUnsavedChanges(0, false);
}

void TPdfDocument::SetFormModified(bool Value) {
  if (!Value) {
    SetUnsavedChanges(0, false);
    return;
  }
  FFormModified = FFormInputModified = true;
  if (OnModified) OnModified(*this);
}

void TPdfDocument::NoteMarkEdit() {
  FFormModified = true;
  ++FUnsavedMarkEdits;
  if (OnModified) OnModified(*this);
}

void TPdfDocument::SetUnsavedChanges(int MarkEdits, bool FormInput) {
  FUnsavedMarkEdits = std::max(0, MarkEdits);
  FFormInputModified = FormInput;
  FFormModified = FUnsavedMarkEdits > 0 || FormInput;
}

void TPdfDocument::RequireActive() const {
  if (!FDocument) throw EPdfException(SPdfDocumentNotOpen);
}

// ---------------------------------------------------------------------------
// Loading

void TPdfDocument::LoadFromMemoryBlock(const void* Data, int64_t Size,
                                       const std::string& Password) {
  if (Size <= 0) return;
  {
    TLoadingDocumentScope loading(this);
    FDocument =
        pdfium::FPDF_LoadMemDocument64(Data, static_cast<size_t>(Size), PasswordArg(Password));
  }
  FinishLoad();
}

void TPdfDocument::FinishLoad() {
  SetUnsavedChanges(0, false);
  if (!FDocument) RaiseLastPdfError();
  FPages.resize(static_cast<size_t>(std::max(0, pdfium::FPDF_GetPageCount(FDocument))));
  SetupFormFill();
  RethrowPendingCallbackError();
}

void TPdfDocument::LoadFromStream(TStream& Stream, const std::string& Password) {
  Close();
  const int64_t size = Stream.Size();
  if (size < 1) return;
  try {
    FOwnedBuffer = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
    FBuffer = FOwnedBuffer.get();
    Stream.ReadBuffer(FBuffer, static_cast<size_t>(size));
    LoadFromMemoryBlock(FBuffer, size, Password);
  } catch (...) {
    AbandonLoad();
    throw;
  }
}

void TPdfDocument::LoadFromBytes(std::shared_ptr<const std::vector<uint8_t>> Bytes,
                                 const std::string& Password) {
  const int64_t length = Bytes ? static_cast<int64_t>(Bytes->size()) : 0;
  LoadFromBytes(std::move(Bytes), 0, length, Password);
}

void TPdfDocument::LoadFromBytes(std::shared_ptr<const std::vector<uint8_t>> Bytes, int64_t Index,
                                 int64_t Count, const std::string& Password) {
  Close();
  const int64_t length = Bytes ? static_cast<int64_t>(Bytes->size()) : 0;
  if (Index < 0 || Index >= length) throw EPdfArgumentOutOfRange("Index", Index);
  if (Count > length - Index) throw EPdfArgumentOutOfRange("Count", Count);
  FBytes = std::move(Bytes);
  try {
    LoadFromMemoryBlock(FBytes->data() + Index, Count, Password);
  } catch (...) {
    AbandonLoad();
    throw;
  }
}

void TPdfDocument::LoadFromActiveBuffer(const void* Buffer, int64_t Size,
                                        const std::string& Password) {
  Close();
  try {
    LoadFromMemoryBlock(Buffer, Size, Password);
  } catch (...) {
    AbandonLoad();
    throw;
  }
}

int TPdfDocument::CustomGetBlock(void* Param, unsigned long Position, unsigned char* Buffer,
                                 unsigned long Size) {
  // Nothing may unwind through PDFium: a failing reader is a failed read.
  try {
    TCustomLoadDataRec& rec = *static_cast<TPdfDocument*>(Param)->FCustomLoadData;
    return rec.GetBlock(rec.Param, static_cast<uint32_t>(Position), Buffer,
                        static_cast<uint32_t>(Size))
               ? 1
               : 0;
  } catch (...) {
    return 0;
  }
}

void TPdfDocument::LoadCustomRecord(const std::string& Password) {
  {
    TLoadingDocumentScope loading(this);
    FDocument =
        pdfium::FPDF_LoadCustomDocument(&FCustomLoadData->FileAccess, PasswordArg(Password));
  }
  FinishLoad();
}

void TPdfDocument::LoadFromCustom(TPdfDocumentCustomReadProc ReadFunc, uint32_t Size, void* Param,
                                  const std::string& Password) {
  Close();
  if (!ReadFunc) return;
  try {
    FCustomLoadData = std::make_unique<TCustomLoadDataRec>();
    FCustomLoadData->Param = Param;
    FCustomLoadData->GetBlock = std::move(ReadFunc);
    FCustomLoadData->FileAccess.m_FileLen = Size;
    FCustomLoadData->FileAccess.m_GetBlock = &CustomGetBlock;
    FCustomLoadData->FileAccess.m_Param = this;
    LoadCustomRecord(Password);
  } catch (...) {
    AbandonLoad();
    throw;
  }
}

void TPdfDocument::LoadFromActiveStream(TStream* Stream, const std::string& Password) {
  if (!Stream) {
    Close();
    return;
  }
  auto reader = [](void* Param, uint32_t Position, uint8_t* Buffer, uint32_t Size) {
    if (!Buffer) return Size == 0;
    auto& stream = *static_cast<TStream*>(Param);
    stream.SetPosition(Position);
    return ReadStreamFully(stream, Buffer, Size) == Size;
  };
  LoadFromCustom(reader, static_cast<uint32_t>(Stream->Size()), Stream, Password);
}

void TPdfDocument::LoadFileIntoMemory(int64_t Size) {
  if (Size > 0) {
    FOwnedBuffer = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(Size));
    FBuffer = FOwnedBuffer.get();
    constexpr int64_t kMaxChunk = 0x40000000;  // 1 GB per read
    int64_t done = 0;
    while (done < Size) {
      const ssize_t n = ::read(FFileHandle, FBuffer + done,
                               static_cast<size_t>(std::min(Size - done, kMaxChunk)));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseOSError(errno);
      // A file that shrank while being read.
      if (n == 0) throw EReadError();
      done += n;
    }
  }
  ::close(FFileHandle);
  FFileHandle = -1;
}

void TPdfDocument::MapFile(int64_t Size) {
  void* view = ::mmap(nullptr, static_cast<size_t>(Size), PROT_READ, MAP_PRIVATE, FFileHandle, 0);
  if (view == MAP_FAILED) RaiseOSError(errno);
  FBuffer = static_cast<uint8_t*>(view);
  FFileMapping = static_cast<size_t>(Size);
}

void TPdfDocument::LoadFromFile(const std::string& FileName, const std::string& Password,
                                TPdfDocumentLoadOption LoadOption) {
  Close();
  try {
    if (LoadOption == dloDefault) {
      {
        TLoadingDocumentScope loading(this);
        FDocument = pdfium::FPDF_LoadDocument(FileName.c_str(), PasswordArg(Password));
      }
      FinishLoad();
    } else {
      do {
        FFileHandle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
      } while (FFileHandle < 0 && errno == EINTR);
      if (FFileHandle < 0) RaiseOSError(errno);
      struct stat st;
      if (::fstat(FFileHandle, &st) != 0) RaiseOSError(errno);
      const int64_t size = st.st_size;
      // The reader's positions and length are 32-bit.
      if (LoadOption == dloOnDemand && size > 0x7FFFFFFF) LoadOption = dloMMF;
      switch (LoadOption) {
        case dloMemory:
          LoadFileIntoMemory(size);
          LoadFromMemoryBlock(FBuffer, size, Password);
          break;
        case dloMMF:
          MapFile(size);
          LoadFromMemoryBlock(FBuffer, size, Password);
          break;
        default: {
          FCustomLoadData = std::make_unique<TCustomLoadDataRec>();
          FCustomLoadData->GetBlock = [this](void*, uint32_t Position, uint8_t* Buffer,
                                             uint32_t Size) {
            if (!Buffer) return Size == 0;
            return ReadFileAt(FFileHandle, Buffer, Size, Position) == Size;
          };
          FCustomLoadData->FileAccess.m_FileLen = static_cast<unsigned long>(size);
          FCustomLoadData->FileAccess.m_GetBlock = &CustomGetBlock;
          FCustomLoadData->FileAccess.m_Param = this;
          LoadCustomRecord(Password);
          break;
        }
      }
    }
    FFileName = FileName;
  } catch (...) {
    AbandonLoad();
    throw;
  }
}

// ---------------------------------------------------------------------------
// Pages

TPdfPage& TPdfDocument::GetPage(int Index) {
  if (Index < 0 || Index >= PageCount()) throw EListError(Index);
  if (!FPages[Index]) {
    FPDF_PAGE handle = LoadPageOrRaise(FDocument, Index);
    auto page = std::make_unique<TPdfPage>(*this, handle);
    FPages[Index] = std::move(page);
  }
  return *FPages[Index];
}

bool TPdfDocument::IsPageLoaded(int PageIndex) const {
  if (PageIndex < 0 || PageIndex >= PageCount()) throw EListError(PageIndex);
  return FPages[PageIndex] && FPages[PageIndex]->IsLoaded();
}

void TPdfDocument::DetachPage(TPdfPage* Page) {
  if (FClosing) return;
  auto it = std::find_if(FPages.begin(), FPages.end(),
                         [Page](const std::unique_ptr<TPdfPage>& p) { return p.get() == Page; });
  if (it == FPages.end()) return;
  // The page is being destroyed by whoever holds it; the list must not free it again.
  (void)it->release();
  FPages.erase(it);
}

FPDF_PAGE TPdfDocument::ReloadPageHandle(TPdfPage& Page) {
  RequireActive();
  auto it = std::find_if(FPages.begin(), FPages.end(),
                         [&Page](const std::unique_ptr<TPdfPage>& p) { return p.get() == &Page; });
  const int index = it == FPages.end() ? -1 : static_cast<int>(it - FPages.begin());
  return LoadPageOrRaise(FDocument, index);
}

TPdfPage* TPdfDocument::FindLoadedPage(FPDF_PAGE PageHandle) const {
  for (const auto& page : FPages) {
    if (page && page->FPage == PageHandle) return page.get();
  }
  return nullptr;
}

TPdfPoint TPdfDocument::GetPageSize(int Index) const {
  RequireActive();
  FS_SIZEF size{};
  if (!pdfium::FPDF_GetPageSizeByIndexF(FDocument, Index, &size)) return TPdfPoint::Empty();
  return {size.width, size.height};
}

// ---------------------------------------------------------------------------
// Facts

std::u16string TPdfDocument::GetMetaText(const std::string& TagName) const {
  RequireActive();
  return ReadByteLengthString([&](FPDF_WCHAR* Buffer, unsigned long Length) {
    return pdfium::FPDF_GetMetaText(FDocument, TagName.c_str(), Buffer, Length);
  });
}

std::string TPdfDocument::GetFileIdentifier(TPdfFileIdType IdType) const {
  RequireActive();
  const unsigned long bytes = pdfium::FPDF_GetFileIdentifier(FDocument, IdType, nullptr, 0);
  if (bytes < 2 || bytes > 2147483648ul) return {};
  std::string id(bytes, '\0');
  pdfium::FPDF_GetFileIdentifier(FDocument, IdType, id.data(), bytes);
  id.pop_back();
  return id;
}

int TPdfDocument::FileVersion() const {
  RequireActive();
  int version = 0;
  if (!pdfium::FPDF_GetFileVersion(FDocument, &version)) return 0;
  return version;
}

uint32_t TPdfDocument::DocPermissions() const {
  RequireActive();
  return static_cast<uint32_t>(pdfium::FPDF_GetDocPermissions(FDocument));
}

int TPdfDocument::SecurityHandlerRevision() const {
  RequireActive();
  return pdfium::FPDF_GetSecurityHandlerRevision(FDocument);
}

bool TPdfDocument::PrintScaling() const {
  RequireActive();
  return pdfium::FPDF_VIEWERREF_GetPrintScaling(FDocument) != 0;
}

int TPdfDocument::NumCopies() const {
  RequireActive();
  return pdfium::FPDF_VIEWERREF_GetNumCopies(FDocument);
}

bool TPdfDocument::SetPrintMode(TPdfPrintMode PrintMode) {
  EnsurePdfiumInitialized();
  // A Windows-only call: libraries for other systems do not export it.
  if (PdfiumFunctionMissing("FPDF_SetPrintMode")) return false;
  return pdfium::FPDF_SetPrintMode(PrintMode) != 0;
}

// ---------------------------------------------------------------------------
// Form-field highlighting

void TPdfDocument::SetFormFieldHighlightColor(uint32_t Value) {
  if (Value == FFormFieldHighlightColor) return;
  FFormFieldHighlightColor = Value;
  if (Active() && FForm) pdfium::FPDF_SetFormFieldHighlightColor(FForm, 0, Value);
}

void TPdfDocument::SetFormFieldHighlightAlpha(int Value) {
  Value = std::clamp(Value, 0, 255);
  if (Value == FFormFieldHighlightAlpha) return;
  FFormFieldHighlightAlpha = Value;
  if (Active() && FForm) {
    pdfium::FPDF_SetFormFieldHighlightAlpha(FForm, static_cast<unsigned char>(Value));
  }
}

void TPdfDocument::ApplyFormFieldHighlight() {
  pdfium::FPDF_SetFormFieldHighlightColor(FForm, 0, FFormFieldHighlightColor);
  pdfium::FPDF_SetFormFieldHighlightAlpha(FForm,
                                          static_cast<unsigned char>(FFormFieldHighlightAlpha));
}

}  // namespace corvane
