#pragma once
// The host PDFium's interactive-form layer talks to: the callback record of a document,
// the process-wide timer table behind the form timers, and the unsupported-feature handler.
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "pdfium/pdfium.h"

namespace corvane {

class TPdfDocument;

// PDFium hands the address of FormFillInfo to every callback; Document finds the owner.
// Standard layout keeps FormFillInfo at offset 0.
struct TPdfFormFillHandler {
  FPDF_FORMFILLINFO FormFillInfo;
  TPdfDocument* Document;

  // Zeroes the record and fills version, callbacks and (XFA builds) the script platform.
  void Init(TPdfDocument& ADocument, IPDF_JSPLATFORM& JsPlatform);
  static TPdfDocument& DocumentOf(FPDF_FORMFILLINFO* Info);
};

// ---------------------------------------------------------------------------
// Timers. The core has no event loop of its own: a timer service from the UI layer starts
// and stops platform timers whose ticks arrive on the UI thread. Without a service every
// timer request fails (returns 0).

class TPdfTimerService {
 public:
  virtual ~TPdfTimerService() = default;
  // Starts a repeating timer; returns a non-zero id unique among running timers, 0 on failure.
  virtual unsigned Start(unsigned ElapseMs, std::function<void(unsigned Id)> Tick) = 0;
  virtual void Stop(unsigned Id) = 0;
};

// Installs the service (not owned; it must outlive its installation). Returns the previous one.
TPdfTimerService* SetPdfTimerService(TPdfTimerService* Service);
TPdfTimerService* PdfTimerService();

using TFPDFTimerCallback = void (*)(int IdEvent);

struct TPdfTimerEntry {
  uint32_t Id = 0;  // 0: free entry
  TFPDFTimerCallback Callback = nullptr;
  friend bool operator==(const TPdfTimerEntry&, const TPdfTimerEntry&) = default;
};

// FFI_SetTimer: starts a platform timer and records it in the first free entry (or a new
// one at the end). Returns the id, 0 when the platform gave none.
int PdfFormSetTimer(int Elapse, TFPDFTimerCallback Callback);
// FFI_KillTimer: stops the timer, frees its entries and drops free entries at the end.
void PdfFormKillTimer(int Id);
// The timer procedure: runs the callback of Id outside the table's lock, then raises what
// a form callback kept meanwhile, for the UI thread's error box.
void PdfFormTimerTick(unsigned Id);
// A copy of the table, for inspection.
std::vector<TPdfTimerEntry> PdfTimerTableSnapshot();
// Empties the table (at process end, after the last document).
void ClearPdfTimerTable();

// Exceptions must not unwind through PDFium: a callback that fails (an event handler that
// raised) keeps the first exception for this thread, and the public call that entered PDFium
// raises it once PDFium has returned, before it returns itself. Call after any PDFium call
// that may call back.
void RethrowPendingCallbackError();

// For destructors and for clean-up while another exception is on its way, neither of which
// may raise: what callbacks keep during the scope is dropped, and an error kept before the
// scope is kept again afterwards.
class TDropCallbackErrors {
 public:
  TDropCallbackErrors();
  ~TDropCallbackErrors();
  TDropCallbackErrors(const TDropCallbackErrors&) = delete;
  TDropCallbackErrors& operator=(const TDropCallbackErrors&) = delete;

 private:
  std::exception_ptr FEarlier;
};

// ---------------------------------------------------------------------------
// Unsupported features.

// The name of an unsupported-feature type ("XFA", "Attachment", ..., "Unknown").
const char* UnsupportedFeatureName(int nType);

// Optional per-thread notification of each report that reaches a document.
using TPdfUnsupportedFeatureNotify =
    std::function<void(TPdfDocument& Document, int FeatureType, const char* Name)>;
void SetUnsupportedFeatureNotification(TPdfUnsupportedFeatureNotify Notify);

}  // namespace corvane

// Installed process-wide by EnsurePdfiumInitialized: marks the document this thread is
// loading.
void UnsupportedFeatureHandler(UNSUPPORT_INFO* Info, int nType);
