#pragma once
// The night-reading command of a document window: turns the view's night reading on or off and
// has it remembered with the file's position.
namespace corvane {
class TPdfControl;
}

void ToggleNightReading(corvane::TPdfControl& Control);
