// Printing from TPdfControl.
// Placeholder body so the view links; the printing work replaces it.
#include "control/pdf_control.h"

namespace corvane {

void TPdfControl::PrintDocument() {
  if (!FDocument->Active()) return;
  if (OnPrintDocument) OnPrintDocument(*this);
}

}  // namespace corvane
