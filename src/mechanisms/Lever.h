// Lever: a tile option that a character pulls by stepping onto it.
#pragma once

#include "board/Waypoint.h"

namespace trio {

// A lever tile. While it is not activated, stepping onto it counts as stepping up.
class Lever : public Waypoint {};

}  // namespace trio
