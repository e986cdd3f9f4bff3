#pragma once
// The freedesktop base folders the program keeps its state in and shares its recent files
// through. A relative value of the variable counts as unset.
#include <QString>

// $XDG_STATE_HOME, or ~/.local/state.
QString XdgStateHome();
// $XDG_DATA_HOME, or ~/.local/share.
QString XdgDataHome();
