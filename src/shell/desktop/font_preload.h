#pragma once
// TFontPreload: reads the system's fonts into the toolkit's font database on a thread of its own
// while the program asks the session bus and its state files, so that the frame's first text
// does not wait for fontconfig. The database is guarded by the toolkit's own lock: a text laid
// out meanwhile waits for this read instead of starting another.
#include <thread>

class TFontPreload {
 public:
  // After the application object: the database belongs to its platform.
  TFontPreload();
  // Waits for the read to end.
  ~TFontPreload();
  TFontPreload(const TFontPreload&) = delete;
  TFontPreload& operator=(const TFontPreload&) = delete;

 private:
  std::thread FThread;
};
