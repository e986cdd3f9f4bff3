#include "control/toolkit_printer.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QPrintDialog>
#include <algorithm>

#include "core/document.h"

namespace corvane {

namespace {

// Above this the raster pages grow out of proportion (a PDF printer reports 1200 dpi: an A4
// sheet of 140 million pixels) for no visible gain.
constexpr int MaxPrintResolution = 600;

// Lives as a child of the application object, so that the printer goes before Qt does.
class TPrinterHolder : public QObject {
 public:
  explicit TPrinterHolder(QObject* Parent) : QObject(Parent) {}
  TToolkitPrinter Printer;
};

TPrintDialogFunc& PrintDialogReplacement() {
  static TPrintDialogFunc dialog;
  return dialog;
}

bool RunPrintDialog(QPrinter& Printer, QWidget* Parent, bool AllowPageRange, int MinPage,
                    int MaxPage) {
  if (const TPrintDialogFunc& replacement = PrintDialogReplacement())
    return replacement(Printer, Parent, AllowPageRange, MinPage, MaxPage);
  QPrintDialog dialog(&Printer, Parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, AllowPageRange);
  if (AllowPageRange) dialog.setMinMax(MinPage, std::max(MinPage, MaxPage));
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// ---------------------------------------------------------------------------
// TToolkitPrinter

TToolkitPrinter::TToolkitPrinter() : FPrinter(QPrinter::HighResolution) {}

TToolkitPrinter::~TToolkitPrinter() {
  if (FCanvas.isActive()) FCanvas.end();
}

bool TToolkitPrinter::Printing() const {
  return FPrinter.printerState() == QPrinter::Active;
}

bool TToolkitPrinter::Aborted() const {
  return FPrinter.printerState() == QPrinter::Aborted;
}

QString TToolkitPrinter::Title() const {
  return FPrinter.docName();
}

void TToolkitPrinter::SetTitle(const QString& Value) {
  FPrinter.setDocName(Value);
}

void TToolkitPrinter::BeginDoc() {
  if (FCanvas.isActive()) return;
  if (FPrinter.resolution() > MaxPrintResolution) FPrinter.setResolution(MaxPrintResolution);
  if (FCanvas.begin(&FPrinter)) FPageNumber = 1;
}

void TToolkitPrinter::NewPage() {
  if (FPrinter.newPage()) ++FPageNumber;
}

void TToolkitPrinter::EndDoc() {
  // Also after an abort, which leaves the painter open.
  if (FCanvas.isActive()) FCanvas.end();
  FPageNumber = 0;
}

TToolkitPrinter& Printer() {
  static QPointer<TPrinterHolder> holder;
  if (!holder) holder = new TPrinterHolder(QCoreApplication::instance());
  return holder->Printer;
}

// ---------------------------------------------------------------------------
// TQtPrinterDevice

int TQtPrinterDevice::GetDeviceCaps(TPdfPrinterDeviceCap Cap) {
  const QRectF paper = FPrinter.paperRect(QPrinter::DevicePixel);
  const QRectF page = FPrinter.pageRect(QPrinter::DevicePixel);
  switch (Cap) {
    case pdcPhysicalWidth:
      return qRound(paper.width());
    case pdcPhysicalHeight:
      return qRound(paper.height());
    case pdcHorzRes:
      return qRound(page.width());
    case pdcVertRes:
      return qRound(page.height());
    case pdcPhysicalOffsetX:
      return qRound(page.left() - paper.left());
    case pdcPhysicalOffsetY:
      return qRound(page.top() - paper.top());
  }
  return 0;
}

void TQtPrinterDevice::DrawBand(const TRect& DeviceRect, const TPdfPixelTarget& Pixels) {
  // Opaque B, G, R, A bytes are RGB32 on little-endian machines.
  const QImage band(static_cast<const uchar*>(Pixels.Pixels), Pixels.Width, Pixels.Height,
                    Pixels.Stride, QImage::Format_RGB32);
  FPainter.drawImage(
      QRect(DeviceRect.Left, DeviceRect.Top, DeviceRect.Width(), DeviceRect.Height()), band);
}

// ---------------------------------------------------------------------------
// TPdfDocumentToolkitPrinter

TPdfDocumentToolkitPrinter::TPdfDocumentToolkitPrinter() = default;
TPdfDocumentToolkitPrinter::~TPdfDocumentToolkitPrinter() = default;

void TPdfDocumentToolkitPrinter::SetPrintDialog(TPrintDialogFunc Dialog) {
  PrintDialogReplacement() = std::move(Dialog);
}

// A printer that is busy with another job is not joined: that job fails.
bool TPdfDocumentToolkitPrinter::BeginPrinterJob(const std::string& AJobTitle) {
  FPagePrinted = false;
  bool result = false;
  TToolkitPrinter& printer = Printer();
  if (!printer.Printing()) {
    if (!AJobTitle.empty()) printer.SetTitle(QString::fromStdString(AJobTitle));
    printer.BeginDoc();
    result = printer.Printing();
    FBeginDocCalled = result;
  }
  return result;
}

// Qt's print engines finish the job inside EndDoc and have no spooler callback to keep
// answering, so the job simply ends here.
void TPdfDocumentToolkitPrinter::EndPrinterJob() {
  if (FBeginDocCalled) {
    FBeginDocCalled = false;
    Printer().EndDoc();
  }
}

// The first page of a job is the one BeginDoc opened.
void TPdfDocumentToolkitPrinter::BeginPrinterPage() {
  TToolkitPrinter& printer = Printer();
  if (printer.PageNumber() > 1 || FPagePrinted) printer.NewPage();
}

void TPdfDocumentToolkitPrinter::EndPrinterPage() {
  FPagePrinted = true;
}

TPdfPrinterDevice* TPdfDocumentToolkitPrinter::GetPrinterDeviceContext() {
  if (!FDevice)
    FDevice = std::make_unique<TQtPrinterDevice>(Printer().Printer(), Printer().Canvas());
  return FDevice.get();
}

bool TPdfDocumentToolkitPrinter::PrintDocument(TPdfDocument* ADocument, const QString& AJobTitle,
                                               bool AShowPrintDialog, bool AllowPageRange,
                                               QWidget* AParentWnd) {
  if (!ADocument) return false;
  int fromPage = 1;
  int toPage = ADocument->PageCount();
  if (AShowPrintDialog) {
    QPrinter& printer = Printer().Printer();
    // Every dialog starts at all pages, as a new dialog would.
    printer.setPrintRange(QPrinter::AllPages);
    if (!RunPrintDialog(printer, AParentWnd, AllowPageRange, 1, toPage)) return false;
    if (AllowPageRange && printer.printRange() == QPrinter::PageRange) {
      fromPage = printer.fromPage();
      toPage = printer.toPage();
    }
  }

  TPdfDocumentToolkitPrinter job;
  if (!job.BeginPrint(AJobTitle.toStdString())) return false;
  struct TEndPrintScope {
    TPdfDocumentToolkitPrinter& Job;
    ~TEndPrintScope() { Job.EndPrint(); }
  } endPrint{job};
  return job.Print(ADocument, fromPage - 1, toPage - 1);
}

}  // namespace corvane
