#include "shell/desktop/font_preload.h"

#include <fontconfig/fontconfig.h>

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

TFontConfigPreload::TFontConfigPreload()
    : TBesideStart([] {
        corvane::TStartupProfile::Mark("fontconfig-start");
        // A failure here is the toolkit's to meet and report when it reads the fonts.
        FcInit();
        corvane::TStartupProfile::Mark("fontconfig-ready");
      }) {}
