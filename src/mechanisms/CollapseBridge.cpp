/*
 * Exposes the bridge's three waypoint references to the field visitor by name.
 */
#include "mechanisms/CollapseBridge.h"

#include "board/Waypoint.h"

namespace trio {

void CollapseBridge::Describe(Fields& f) {
    f("waypointStart", waypointStart);
    f("waypointEnd", waypointEnd);
    f("stopTarget", stopTarget);
}

}  // namespace trio
