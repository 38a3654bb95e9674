/*
 * Picks the ladder end to head for: with the lower tile at height 2, a character at 2.5 goes up
 * and one at 2.6 goes down.
 */
#include "mechanisms/LadderMiddle.h"

#include "board/Waypoint.h"

namespace trio {

void LadderMiddle::Describe(Fields& f) {
    f("upperWaypoint", upperWaypoint);
    f("lowerWaypoint", lowerWaypoint);
}

Waypoint* LadderMiddle::GetTargetWaypoint(float currentHeight) const {
    if (!lowerWaypoint || currentHeight <= lowerWaypoint->position().y + 0.5f) return upperWaypoint.get();
    return lowerWaypoint.get();
}

}  // namespace trio
