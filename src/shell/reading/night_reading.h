#pragma once
// The night-reading command of a document window: turns the view's night reading on or off.
// The view has no signal for its look, so the command tells Changed, which the window connects
// to whatever remembers it.
#include <functional>

namespace corvane {
class TPdfControl;
}

void ToggleNightReading(corvane::TPdfControl& Control, const std::function<void()>& Changed);
