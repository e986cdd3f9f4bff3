#pragma once
// The frame's image list ("Item1" to "Item18", indices 0 to 17) and the program's icon. The
// images come from the desktop's icon theme where it has them by their freedesktop names, so
// that the frame looks native; the others are drawn in code.
#include <QIcon>

constexpr int ImageCount = 18;

// An image of the list; disabled buttons show it in grey scale at full opacity.
QIcon VirtualImageList1(int Index);

// The program's icon: the same pictures the install puts into the hicolor theme.
QIcon ProgramIcon();
