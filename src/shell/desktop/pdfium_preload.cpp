#include "shell/desktop/pdfium_preload.h"

#include "core/library.h"
#include "platform/startup_profile.h"

TPdfiumPreload::TPdfiumPreload()
    : TBesideStart([] {
        try {
          corvane::TStartupProfile::Mark("pdfium-load-start");
          EnsurePdfiumInitialized();
          corvane::TStartupProfile::Mark("pdfium-ready");
        } catch (...) {
          // The first document loads it again and shows the reason.
        }
      }) {}
