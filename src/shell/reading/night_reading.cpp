#include "shell/reading/night_reading.h"

#include "control/pdf_control.h"

void ToggleNightReading(corvane::TPdfControl& Control, const std::function<void()>& Changed) {
  Control.SetNightReading(!Control.NightReading());
  if (Changed) Changed();
}
