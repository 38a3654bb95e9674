// LadderMiddle: the middle rung of a ladder, which sends a tapping character up
// or down the ladder.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Waypoint;

// On a ladder-middle tile: the tiles at the ladder's two ends.
class LadderMiddle : public Component {
  public:
    Ref<Waypoint> upperWaypoint;
    Ref<Waypoint> lowerWaypoint;

    void Describe(Fields& f) override;

    // The upper tile for a character at most 0.5 above the lower tile's
    // height (or when the lower end is missing), else the lower one.
    Waypoint* GetTargetWaypoint(float currentHeight) const;
};

}  // namespace trio
