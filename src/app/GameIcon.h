// The game's icon: the three friends on a floating island under a morning
// sky, painted by code at any size (the desktop's menus, the window).
#pragma once

#include "platform/Window.h"

namespace trio {

// The icon as an RGBA image of size x size pixels (rows from the top),
// transparent around its rounded square.
Pixels PaintGameIcon(int size);

}  // namespace trio
