#pragma once
// TPdfiumPreload: loads and initialises PDFium on a thread of its own while the toolkit starts,
// so that the first document window does not wait for it. The first document still calls the
// same one-time initialisation; it waits for this one if it is still running, and if this one
// failed it tries again and reports the error as it always has.
#include "shell/desktop/beside_start.h"

class TPdfiumPreload : public TBesideStart {
 public:
  TPdfiumPreload();
};
