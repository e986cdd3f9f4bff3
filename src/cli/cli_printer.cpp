#include "cli/cli_printer.h"

#include <QPageLayout>
#include <QPageSize>

namespace corvane::cli {

TCliPrinter::TCliPrinter(const std::string& FileName, int Dpi, double WidthPt, double HeightPt)
    : FPrinter(QPrinter::HighResolution) {
  FPrinter.setOutputFormat(QPrinter::PdfFormat);
  FPrinter.setOutputFileName(QString::fromStdString(FileName));
  FPrinter.setResolution(Dpi);
  FPrinter.setPageSize(
      QPageSize(QSizeF(WidthPt, HeightPt), QPageSize::Point, QString(), QPageSize::ExactMatch));
  FPrinter.setPageOrientation(QPageLayout::Portrait);
}

TCliPrinter::~TCliPrinter() {
  if (FPainter.isActive()) FPainter.end();
}

bool TCliPrinter::BeginPrinterJob(const std::string& AJobTitle) {
  FPagePrinted = false;
  FFailed = false;
  if (!AJobTitle.empty()) FPrinter.setDocName(QString::fromStdString(AJobTitle));
  if (!FPainter.begin(&FPrinter)) return false;
  // Rendered text must stay sharp: no JPEG for the bands.
  FPainter.setRenderHint(QPainter::LosslessImageRendering);
  FDevice = std::make_unique<TQtPrinterDevice>(FPrinter, FPainter);
  return true;
}

void TCliPrinter::EndPrinterJob() {
  FFailed = !FPainter.end() || FPrinter.printerState() == QPrinter::Error;
  FDevice.reset();
}

void TCliPrinter::BeginPrinterPage() {
  if (FPagePrinted) FPrinter.newPage();
}

void TCliPrinter::EndPrinterPage() {
  FPagePrinted = true;
}

TPdfPrinterDevice* TCliPrinter::GetPrinterDeviceContext() {
  return FDevice.get();
}

}  // namespace corvane::cli
