#pragma once
// TFontPreload: reads the system's fonts into the toolkit's font database on a thread of its own
// while the program starts the accessibility bridge and reads its state files, so that the
// frame's first text does not wait for fontconfig. The database is guarded by the toolkit's own
// lock: a text laid out meanwhile waits for this read instead of starting another. Made after the
// application object: the database belongs to its platform.
#include "shell/desktop/beside_start.h"

class TFontPreload : public TBesideStart {
 public:
  TFontPreload();
};
