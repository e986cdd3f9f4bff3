// Printing from TPdfControl.
#include <QFileInfo>

#include "control/pdf_control.h"
#include "control/toolkit_printer.h"

namespace corvane {

void TPdfControl::PrintDocument() {
  if (!FDocument->Active()) return;
  if (OnPrintDocument) {
    OnPrintDocument(*this);
    return;
  }
  // Documents loaded from memory have no file name, and the job keeps the printer's title.
  const QString title = QFileInfo(QString::fromStdString(FDocument->FileName())).fileName();
  TPdfDocumentToolkitPrinter::PrintDocument(FDocument.get(), title, true, true, nullptr);
}

}  // namespace corvane
