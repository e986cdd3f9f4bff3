#include "core/form_fill.h"

#include <sys/time.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <utility>

#include "core/document.h"
#include "core/page.h"

namespace corvane {

namespace {

thread_local std::exception_ptr tPendingCallbackError;

void KeepCallbackError() {
  if (!tPendingCallbackError) tPendingCallbackError = std::current_exception();
}

// Runs Body for a PDFium callback; an exception is kept, never passed into PDFium.
template <typename R, typename F>
R Guarded(R Fallback, F&& Body) {
  try {
    return Body();
  } catch (...) {
    KeepCallbackError();
    return Fallback;
  }
}

// --- The callbacks of FPDF_FORMFILLINFO.

// Both rectangle reports go to the page object holding Page; a page nobody has asked for
// yet has none, and then nothing is raised.
void RaiseRectEvent(FPDF_FORMFILLINFO* Info, TPdfFormInvalidateEvent TPdfDocument::*Event,
                    FPDF_PAGE Page, double Left, double Top, double Right, double Bottom) {
  Guarded(0, [&] {
    TPdfDocument& doc = TPdfFormFillHandler::DocumentOf(Info);
    if (!(doc.*Event)) return 0;
    if (TPdfPage* page = doc.FindLoadedPage(Page)) {
      (doc.*Event)(doc, *page, TPdfRect::New(Left, Top, Right, Bottom));
    }
    return 0;
  });
}

void FFI_Invalidate(FPDF_FORMFILLINFO* Info, FPDF_PAGE Page, double Left, double Top, double Right,
                    double Bottom) {
  RaiseRectEvent(Info, &TPdfDocument::OnFormInvalidate, Page, Left, Top, Right, Bottom);
}

void FFI_OutputSelectedRect(FPDF_FORMFILLINFO* Info, FPDF_PAGE Page, double Left, double Top,
                            double Right, double Bottom) {
  RaiseRectEvent(Info, &TPdfDocument::OnFormOutputSelectedRect, Page, Left, Top, Right, Bottom);
}

void FFI_SetCursor(FPDF_FORMFILLINFO*, int) {}

int FFI_SetTimer(FPDF_FORMFILLINFO*, int Elapse, TimerCallback Callback) {
  return Guarded(0, [&] { return PdfFormSetTimer(Elapse, Callback); });
}

void FFI_KillTimer(FPDF_FORMFILLINFO*, int Id) {
  Guarded(0, [&] {
    PdfFormKillTimer(Id);
    return 0;
  });
}

FPDF_SYSTEMTIME FFI_GetLocalTime(FPDF_FORMFILLINFO*) {
  timeval now{};
  ::gettimeofday(&now, nullptr);
  std::tm local{};
  const time_t seconds = now.tv_sec;
  ::localtime_r(&seconds, &local);
  FPDF_SYSTEMTIME t{};
  t.wYear = static_cast<unsigned short>(local.tm_year + 1900);
  t.wMonth = static_cast<unsigned short>(local.tm_mon + 1);
  t.wDayOfWeek = static_cast<unsigned short>(local.tm_wday);
  t.wDay = static_cast<unsigned short>(local.tm_mday);
  t.wHour = static_cast<unsigned short>(local.tm_hour);
  t.wMinute = static_cast<unsigned short>(local.tm_min);
  // A leap second reads as the last ordinary one.
  t.wSecond = static_cast<unsigned short>(local.tm_sec > 59 ? 59 : local.tm_sec);
  t.wMilliseconds = static_cast<unsigned short>(now.tv_usec / 1000);
  return t;
}

void FFI_OnChange(FPDF_FORMFILLINFO* Info) {
  Guarded(0, [&] {
    TPdfFormFillHandler::DocumentOf(Info).SetFormModified(true);
    return 0;
  });
}

FPDF_PAGE FFI_GetPage(FPDF_FORMFILLINFO* Info, FPDF_DOCUMENT Document, int PageIndex) {
  return Guarded<FPDF_PAGE>(nullptr, [&]() -> FPDF_PAGE {
    TPdfDocument& doc = TPdfFormFillHandler::DocumentOf(Info);
    if (Document != doc.Handle() || PageIndex < 0 || PageIndex >= doc.PageCount()) {
      return nullptr;
    }
    TPdfPage& page = doc.GetPage(PageIndex);
    // A page object that released its page gives nothing; it is not reopened here.
    return page.IsLoaded() ? page.Handle() : nullptr;
  });
}

FPDF_PAGE FFI_GetCurrentPage(FPDF_FORMFILLINFO* Info, FPDF_DOCUMENT Document) {
  return Guarded<FPDF_PAGE>(nullptr, [&]() -> FPDF_PAGE {
    TPdfDocument& doc = TPdfFormFillHandler::DocumentOf(Info);
    if (Document != doc.Handle() || !doc.OnFormGetCurrentPage) return nullptr;
    TPdfPage* current = nullptr;
    doc.OnFormGetCurrentPage(doc, current);
    return current && current->IsLoaded() ? current->Handle() : nullptr;
  });
}

int FFI_GetRotation(FPDF_FORMFILLINFO*, FPDF_PAGE) {
  return 0;
}

void FFI_ExecuteNamedAction(FPDF_FORMFILLINFO* Info, FPDF_BYTESTRING NamedAction) {
  static constexpr struct {
    const char* Name;
    TPdfNamedActionType Action;
  } kActions[] = {
      {"Print", naPrint},         {"NextPage", naNextPage}, {"PrevPage", naPrevPage},
      {"FirstPage", naFirstPage}, {"LastPage", naLastPage},
  };
  Guarded(0, [&] {
    TPdfDocument& doc = TPdfFormFillHandler::DocumentOf(Info);
    if (!doc.OnExecuteNamedAction || !NamedAction) return 0;
    for (const auto& entry : kActions) {
      if (std::strcmp(entry.Name, NamedAction) == 0) {
        doc.OnExecuteNamedAction(doc, entry.Action);
        break;
      }
    }
    return 0;
  });
}

void FFI_SetTextFieldFocus(FPDF_FORMFILLINFO* Info, FPDF_WIDESTRING Value, FPDF_DWORD ValueLen,
                           FPDF_BOOL IsFocus) {
  Guarded(0, [&] {
    TPdfDocument& doc = TPdfFormFillHandler::DocumentOf(Info);
    if (doc.OnFormFieldFocus) {
      doc.OnFormFieldFocus(doc, reinterpret_cast<const char16_t*>(Value),
                           static_cast<int>(ValueLen), IsFocus != 0);
    }
    return 0;
  });
}

void FFI_OnFocusChange(FPDF_FORMFILLINFO*, FPDF_ANNOTATION, int) {}

// --- The timer table.

std::mutex gTimerLock;
std::vector<TPdfTimerEntry> gTimers;
std::atomic<TPdfTimerService*> gTimerService{nullptr};

thread_local TPdfUnsupportedFeatureNotify tUnsupportedFeatureNotify;

}  // namespace

void RethrowPendingCallbackError() {
  if (tPendingCallbackError) {
    std::exception_ptr error = std::exchange(tPendingCallbackError, nullptr);
    std::rethrow_exception(error);
  }
}

TDropCallbackErrors::TDropCallbackErrors()
    : FEarlier(std::exchange(tPendingCallbackError, nullptr)) {}

TDropCallbackErrors::~TDropCallbackErrors() {
  tPendingCallbackError = std::move(FEarlier);
}

// ---------------------------------------------------------------------------

void TPdfFormFillHandler::Init(TPdfDocument& ADocument, IPDF_JSPLATFORM& JsPlatform) {
  FormFillInfo = {};
  Document = &ADocument;
  FormFillInfo.version = 1;
  FormFillInfo.FFI_Invalidate = &FFI_Invalidate;
  FormFillInfo.FFI_OutputSelectedRect = &FFI_OutputSelectedRect;
  FormFillInfo.FFI_SetCursor = &FFI_SetCursor;
  FormFillInfo.FFI_SetTimer = &FFI_SetTimer;
  FormFillInfo.FFI_KillTimer = &FFI_KillTimer;
  FormFillInfo.FFI_GetLocalTime = &FFI_GetLocalTime;
  FormFillInfo.FFI_OnChange = &FFI_OnChange;
  FormFillInfo.FFI_GetPage = &FFI_GetPage;
  FormFillInfo.FFI_GetCurrentPage = &FFI_GetCurrentPage;
  FormFillInfo.FFI_GetRotation = &FFI_GetRotation;
  FormFillInfo.FFI_ExecuteNamedAction = &FFI_ExecuteNamedAction;
  FormFillInfo.FFI_SetTextFieldFocus = &FFI_SetTextFieldFocus;
  FormFillInfo.FFI_OnFocusChange = &FFI_OnFocusChange;
  JsPlatform = {};
  if (pdfium::IsXfaBuild()) {
    JsPlatform.version = 3;
    FormFillInfo.m_pJsPlatform = &JsPlatform;
    FormFillInfo.version = 2;
    FormFillInfo.xfa_disabled = 1;
  }
}

TPdfDocument& TPdfFormFillHandler::DocumentOf(FPDF_FORMFILLINFO* Info) {
  return *reinterpret_cast<TPdfFormFillHandler*>(Info)->Document;
}

void TPdfDocument::SetupFormFill() {
  FFormFillHandler.Init(*this, FJSPlatform);
  FForm = pdfium::FPDFDOC_InitFormFillEnvironment(FDocument, &FFormFillHandler.FormFillInfo);
  // Without an environment the document still shows; it just has no interactive form.
  if (!FForm) return;
  ApplyFormFieldHighlight();
  pdfium::FORM_DoDocumentJSAction(FForm);
  pdfium::FORM_DoDocumentOpenAction(FForm);
}

void TPdfDocument::EndFormFill() {
  pdfium::FORM_DoDocumentAAction(FForm, FPDFDOC_AACTION_WC);
  pdfium::FPDFDOC_ExitFormFillEnvironment(FForm);
  FForm = nullptr;
}

// ---------------------------------------------------------------------------
// Timers

TPdfTimerService* SetPdfTimerService(TPdfTimerService* Service) {
  return gTimerService.exchange(Service);
}

TPdfTimerService* PdfTimerService() {
  return gTimerService.load();
}

int PdfFormSetTimer(int Elapse, TFPDFTimerCallback Callback) {
  TPdfTimerService* service = gTimerService.load();
  if (!service) return 0;
  const unsigned id =
      service->Start(static_cast<unsigned>(Elapse < 0 ? 0 : Elapse), &PdfFormTimerTick);
  if (id == 0) return 0;
  std::lock_guard<std::mutex> lock(gTimerLock);
  for (TPdfTimerEntry& entry : gTimers) {
    if (entry.Id == 0) {
      entry = {id, Callback};
      return static_cast<int>(id);
    }
  }
  gTimers.push_back({id, Callback});
  return static_cast<int>(id);
}

void PdfFormKillTimer(int Id) {
  if (Id == 0) return;
  const auto id = static_cast<uint32_t>(Id);
  if (TPdfTimerService* service = gTimerService.load()) service->Stop(id);
  std::lock_guard<std::mutex> lock(gTimerLock);
  for (TPdfTimerEntry& entry : gTimers) {
    if (entry.Id == id) entry = {};
  }
  while (!gTimers.empty() && gTimers.back().Id == 0) gTimers.pop_back();
}

void PdfFormTimerTick(unsigned Id) {
  TFPDFTimerCallback callback = nullptr;
  {
    std::lock_guard<std::mutex> lock(gTimerLock);
    for (const TPdfTimerEntry& entry : gTimers) {
      if (entry.Id == Id) {
        callback = entry.Callback;
        break;
      }
    }
  }
  // Outside the lock: the callback may start or stop timers itself.
  if (callback) callback(static_cast<int>(Id));
  RethrowPendingCallbackError();
}

std::vector<TPdfTimerEntry> PdfTimerTableSnapshot() {
  std::lock_guard<std::mutex> lock(gTimerLock);
  return gTimers;
}

void ClearPdfTimerTable() {
  std::lock_guard<std::mutex> lock(gTimerLock);
  gTimers.clear();
}

// ---------------------------------------------------------------------------
// Unsupported features

const char* UnsupportedFeatureName(int nType) {
  switch (nType) {
    case 1:
      return "XFA";
    case 2:
      return "Portfolios_Packages";
    case 3:
    case 16:
      return "Attachment";
    case 4:
      return "Rights_Management";
    case 5:
      return "Shared_Review";
    case 6:
    case 7:
    case 8:
      return "Shared_Form";
    case 11:
      return "3D";
    case 12:
      return "Movie";
    case 13:
      return "Sound";
    case 14:
    case 15:
      return "Screen";
    case 17:
      return "Digital_Signature";
    default:
      return "Unknown";
  }
}

void SetUnsupportedFeatureNotification(TPdfUnsupportedFeatureNotify Notify) {
  tUnsupportedFeatureNotify = std::move(Notify);
}

}  // namespace corvane

void UnsupportedFeatureHandler(UNSUPPORT_INFO*, int nType) {
  using namespace corvane;
  TPdfDocument* doc = CurrentlyLoadingDocument();
  if (!doc) return;
  doc->FUnsupportedFeatures = true;
  if (tUnsupportedFeatureNotify) {
    Guarded(0, [&] {
      tUnsupportedFeatureNotify(*doc, nType, UnsupportedFeatureName(nType));
      return 0;
    });
  }
}
