#include "shell/desktop/pdfium_preload.h"

#include "core/library.h"

TPdfiumPreload::TPdfiumPreload() {
  FThread = std::thread([] {
    try {
      EnsurePdfiumInitialized();
    } catch (...) {
      // The first document loads it again and shows the reason.
    }
  });
}

TPdfiumPreload::~TPdfiumPreload() {
  FThread.join();
}
