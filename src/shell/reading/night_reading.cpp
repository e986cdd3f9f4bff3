#include "shell/reading/night_reading.h"

#include "control/pdf_control.h"
#include "shell/frame/position_keeper.h"

void ToggleNightReading(corvane::TPdfControl& Control) {
  Control.SetNightReading(!Control.NightReading());
  // The view has no signal for its look: the keeper of its window is told.
  for (const QObject* owner = &Control; owner != nullptr; owner = owner->parent())
    if (TPositionKeeper* keeper = TPositionKeeper::Of(owner)) {
      keeper->Capture();
      return;
    }
}
