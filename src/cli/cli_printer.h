#pragma once
// The document printer of corvane-pdf: prints onto Qt's PDF printer output. Pages arrive as
// rendered bands, so the PDF it writes holds one image per band.
#include <QPainter>
#include <QPrinter>
#include <memory>
#include <string>

#include "control/toolkit_printer.h"
#include "core/printer.h"

namespace corvane::cli {

class TCliPrinter : public TPdfDocumentPrinter {
 public:
  // A PDF printer writing FileName at Dpi on a sheet of WidthPt x HeightPt points.
  TCliPrinter(const std::string& FileName, int Dpi, double WidthPt, double HeightPt);
  ~TCliPrinter() override;

  // The last job could not be finished: Qt could not write the whole file.
  bool Failed() const { return FFailed; }

 protected:
  bool BeginPrinterJob(const std::string& AJobTitle) override;
  void EndPrinterJob() override;
  void BeginPrinterPage() override;
  void EndPrinterPage() override;
  TPdfPrinterDevice* GetPrinterDeviceContext() override;

 private:
  std::string FFileName;
  QPrinter FPrinter;
  QPainter FPainter;
  std::unique_ptr<TQtPrinterDevice> FDevice;
  // The first page is the one QPainter::begin opened; every further one needs newPage.
  bool FPagePrinted = false;
  bool FFailed = false;
};

}  // namespace corvane::cli
