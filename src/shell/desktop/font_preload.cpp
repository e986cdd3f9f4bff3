#include "shell/desktop/font_preload.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/startup_profile.h"

TFontPreload::TFontPreload()
    : TBesideStart([] {
        corvane::TStartupProfile::Mark("fonts-read-start");
        // Asking for the families fills the whole database once.
        QFontDatabase::families();
        corvane::TStartupProfile::Mark("fonts-read");
      }) {}
