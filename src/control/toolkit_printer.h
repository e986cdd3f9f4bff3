#pragma once
// The application's printer (one QPrinter with the painter of the job in progress) and
// TPdfDocumentToolkitPrinter, the document printer that prints on it.
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "core/printer.h"

class QWidget;

namespace corvane {

class TPdfDocument;

// The one printer of the process, made on first use and destroyed with the application
// object. A job ("document") is open from BeginDoc to EndDoc; pages are drawn with Canvas in
// device pixels, the origin at the printable area's top-left corner.
class TToolkitPrinter {
 public:
  TToolkitPrinter();
  ~TToolkitPrinter();
  TToolkitPrinter(const TToolkitPrinter&) = delete;
  TToolkitPrinter& operator=(const TToolkitPrinter&) = delete;

  QPrinter& Printer() { return FPrinter; }
  // A job is open on the printer, by this object or by any other painter.
  bool Printing() const;
  bool Aborted() const;
  // The job's name.
  QString Title() const;
  void SetTitle(const QString& Value);
  // 1 for the first page of the open job.
  int PageNumber() const { return FPageNumber; }
  // Opens a job; afterwards Printing tells whether that worked.
  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Valid while this object's job is open.
  QPainter& Canvas() { return FCanvas; }

 private:
  QPrinter FPrinter;
  QPainter FCanvas;
  int FPageNumber = 0;
};

TToolkitPrinter& Printer();

// A Qt printer as the document printer's device: its metrics in device pixels with the origin
// at the printable area, and bands drawn with the painter of the job in progress.
class TQtPrinterDevice : public TPdfPrinterDevice {
 public:
  TQtPrinterDevice(QPrinter& Printer, QPainter& Painter) : FPrinter(Printer), FPainter(Painter) {}

  int GetDeviceCaps(TPdfPrinterDeviceCap Cap) override;
  void DrawBand(const TRect& DeviceRect, const TPdfPixelTarget& Pixels) override;

 private:
  QPrinter& FPrinter;
  QPainter& FPainter;
};

// Shows the print dialog for Printer: pages MinPage to MaxPage, with the page-range choice
// when AllowPageRange. True when the user chose to print; the choice stays in the printer
// (printRange, fromPage, toPage), as QPrintDialog leaves it there.
using TPrintDialogFunc = std::function<bool(QPrinter& Printer, QWidget* Parent, bool AllowPageRange,
                                            int MinPage, int MaxPage)>;

class TPdfDocumentToolkitPrinter : public TPdfDocumentPrinter {
 public:
  TPdfDocumentToolkitPrinter();
  ~TPdfDocumentToolkitPrinter() override;

  // Asks for the pages (when AShowPrintDialog) and prints them; true when pages were
  // printed. AParentWnd owns the dialog; nullptr: the application's default.
  static bool PrintDocument(TPdfDocument* ADocument, const QString& AJobTitle,
                            bool AShowPrintDialog, bool AllowPageRange, QWidget* AParentWnd);
  // Replaces the print dialog (tests); an empty function restores QPrintDialog.
  static void SetPrintDialog(TPrintDialogFunc Dialog);

 protected:
  bool BeginPrinterJob(const std::string& AJobTitle) override;
  void EndPrinterJob() override;
  void BeginPrinterPage() override;
  void EndPrinterPage() override;
  TPdfPrinterDevice* GetPrinterDeviceContext() override;

 private:
  bool FBeginDocCalled = false;
  bool FPagePrinted = false;
  std::unique_ptr<TQtPrinterDevice> FDevice;
};

}  // namespace corvane
