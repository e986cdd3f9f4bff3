#pragma once
// TFontConfigPreload: loads fontconfig's configuration and font caches, the costly part of
// the system's fonts, on a thread of its own from the first moment of the start, while the
// toolkit loads its platform; it needs no toolkit. The toolkit's own later call finds it done.
//
// TFontPreload: reads the system's fonts into the toolkit's font database on a thread of its own
// while the program starts the accessibility bridge and reads its state files, so that the
// frame's first text does not wait for fontconfig. The database is guarded by the toolkit's own
// lock: a text laid out meanwhile waits for this read instead of starting another. Made after the
// application object: the database belongs to its platform.
#include "shell/desktop/beside_start.h"

class TFontConfigPreload : public TBesideStart {
 public:
  TFontConfigPreload();
};

class TFontPreload : public TBesideStart {
 public:
  TFontPreload();
};
