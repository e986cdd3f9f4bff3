#include "cli/cli_printer.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>

namespace corvane::cli {

// The printer's metrics and its painter, in device pixels with the origin at the
// printable area, as the document printer expects.
class TQtPrinterDevice : public TPdfPrinterDevice {
 public:
  TQtPrinterDevice(QPrinter& Printer, QPainter& Painter) : FPrinter(Printer), FPainter(Painter) {}

  int GetDeviceCaps(TPdfPrinterDeviceCap Cap) override {
    const QRect paper = FPrinter.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = FPrinter.pageRect(QPrinter::DevicePixel).toRect();
    switch (Cap) {
      case pdcPhysicalWidth:
        return paper.width();
      case pdcPhysicalHeight:
        return paper.height();
      case pdcHorzRes:
        return page.width();
      case pdcVertRes:
        return page.height();
      case pdcPhysicalOffsetX:
        return page.left() - paper.left();
      case pdcPhysicalOffsetY:
        return page.top() - paper.top();
    }
    return 0;
  }

  void DrawBand(const TRect& DeviceRect, const TPdfPixelTarget& Pixels) override {
    // B, G, R, A bytes are a little-endian 0xAARRGGBB; the pixels are opaque.
    const QImage band(static_cast<const uchar*>(Pixels.Pixels), Pixels.Width, Pixels.Height,
                      Pixels.Stride, QImage::Format_RGB32);
    FPainter.drawImage(
        QRect(DeviceRect.Left, DeviceRect.Top, DeviceRect.Width(), DeviceRect.Height()), band);
  }

 private:
  QPrinter& FPrinter;
  QPainter& FPainter;
};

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
