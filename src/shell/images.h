#pragma once
// The frame's image list ("Item1" to "Item18", indices 0 to 17) and the program's icon, drawn
// in code so that the program needs no icon theme.
#include <QIcon>

constexpr int ImageCount = 18;

// An image of the list; disabled buttons show it in grey scale at full opacity.
QIcon VirtualImageList1(int Index);

QIcon ProgramIcon();
