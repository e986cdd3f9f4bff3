#pragma once
// TPdfDocumentPrinter: prints a range of a document's pages, each fitted and centred on a
// sheet, onto a printer that a subclass supplies.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/page.h"
#include "core/types.h"

namespace corvane {

class TPdfDocument;

struct TSize {
  int cx = 0;
  int cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// The printer's page metrics, in device pixels.
enum TPdfPrinterDeviceCap : uint8_t {
  pdcPhysicalWidth,    // paper width
  pdcPhysicalHeight,   // paper height
  pdcHorzRes,          // printable width
  pdcVertRes,          // printable height
  pdcPhysicalOffsetX,  // printable area's left edge from the paper's
  pdcPhysicalOffsetY,  // printable area's top edge from the paper's
};

// The surface pages are printed on. Device pixels, y down, with the origin at the printable
// area's top-left corner; the paper therefore starts at minus the physical offsets.
class TPdfPrinterDevice {
 public:
  virtual ~TPdfPrinterDevice() = default;
  virtual int GetDeviceCaps(TPdfPrinterDeviceCap Cap) = 0;
  // One rendered piece of a page: Pixels (opaque B, G, R, A bytes, top row first, as large as
  // DeviceRect) go to DeviceRect. A page arrives as several pieces that tile its visible
  // part; the pixels are valid only during the call.
  virtual void DrawBand(const TRect& DeviceRect, const TPdfPixelTarget& Pixels) = 0;
};

class TPdfDocumentPrinter;

using TPdfDocumentPrinterStatusEvent =
    std::function<void(TPdfDocumentPrinter& Sender, int CurrentPageNum, int PageCount)>;

class TPdfDocumentPrinter {
 public:
  // Pages are rendered in pieces of at most this many bytes, so that a high printer
  // resolution does not need the whole sheet in memory.
  static constexpr size_t DefaultMaxBandBytes = size_t{16} << 20;

  TPdfDocumentPrinter() = default;
  virtual ~TPdfDocumentPrinter() = default;
  TPdfDocumentPrinter(const TPdfDocumentPrinter&) = delete;
  TPdfDocumentPrinter& operator=(const TPdfDocumentPrinter&) = delete;

  // Opens the job, or joins the one already open. Each true result needs one EndPrint.
  bool BeginPrint(const std::string& AJobTitle = {});
  // The outermost call closes the job.
  void EndPrint();

  // False without a document or when no job could be started. A range outside the document
  // raises EPdfArgumentOutOfRange ("FromPage" or "ToPage") before anything is printed.
  bool Print(TPdfDocument* ADocument);
  // Page indices from 0, both included.
  bool Print(TPdfDocument* ADocument, int AFromPageIndex, int AToPageIndex);

  // True: pages fit the printable area; false: the whole sheet.
  bool FitPageToPrintArea() const { return FFitPageToPrintArea; }
  void SetFitPageToPrintArea(bool Value) { FFitPageToPrintArea = Value; }
  size_t MaxBandBytes() const { return FMaxBandBytes; }
  // At least one pixel's worth.
  void SetMaxBandBytes(size_t Value) { FMaxBandBytes = Value < 4 ? 4 : Value; }

  TPdfDocumentPrinterStatusEvent OnPrintStatus;

 protected:
  // Starts a job with that title; true on success.
  virtual bool BeginPrinterJob(const std::string& AJobTitle) = 0;
  // Finishes the job BeginPrinterJob started.
  virtual void EndPrinterJob() = 0;
  // Makes a fresh printer page current.
  virtual void BeginPrinterPage() = 0;
  // The current printer page has been drawn.
  virtual void EndPrinterPage() = 0;
  // Asked once per job, right after BeginPrinterJob succeeded; may be nullptr (nothing is
  // drawn then). Not owned.
  virtual TPdfPrinterDevice* GetPrinterDeviceContext() = 0;

  // The job's device and metrics, valid while a job is open.
  TPdfPrinterDevice* PrinterDevice() const { return FPrinterDC; }
  TSize PaperSize() const { return FPaperSize; }
  TSize PrintArea() const { return FPrintArea; }
  TPoint Margins() const { return FMargins; }

 private:
  static bool IsPortrait(int Width, int Height) { return Width < Height; }
  void ReadPrinterMetrics();
  void PrintPage(TPdfPage& Page);
  void DrawPageToPrinter(TPdfPage& Page, double X, double Y, double Width, double Height);
  // DrawForm: the page was not flattened, so its form fields are drawn over it.
  void RenderBands(TPdfPage& Page, int Left, int Top, int Width, int Height, bool DrawForm);

  int FBeginPrintCounter = 0;
  // The device may be nullptr while a job is open, so the job has its own flag.
  bool FJobOpen = false;
  TPdfPrinterDevice* FPrinterDC = nullptr;
  bool FPrintPortraitOrientation = false;
  TSize FPaperSize;
  TSize FPrintArea;
  TPoint FMargins;
  bool FFitPageToPrintArea = true;
  size_t FMaxBandBytes = DefaultMaxBandBytes;
  std::vector<uint8_t> FBandBuffer;
};

}  // namespace corvane
